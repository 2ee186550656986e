#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when any is missing.
# With --dev it adds what the sanitizer build, the fuzzers and the random-input
# run need (clang and its runtime libraries); playing and the plain tests never
# need those. As root it runs apt-get; otherwise it prints the exact command
# and stops. Everything it says goes to stderr: callers keep stdout for their
# own answers.
set -euo pipefail
exec 1>&2

packages=(cmake ninja-build g++ pkg-config
  libsdl2-dev libbullet-dev libimgui-dev libstb-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgl-dev libegl-dev libgles-dev fonts-dejavu-core)
# llvm-14 brings llvm-symbolizer, which turns sanitizer reports into file:line.
dev_packages=(clang-14 libclang-rt-14-dev llvm-14)
if [[ "${1:-}" == "--dev" ]]; then packages+=("${dev_packages[@]}"); fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "These packages are missing; install them with:"
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi
echo "Installing ${#missing[@]} packages (on a fresh system this takes a few minutes): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "Installed."
