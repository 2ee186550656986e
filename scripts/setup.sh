#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when any is missing.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config
  libsdl2-dev libbullet-dev libimgui-dev libstb-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libgtest-dev libbenchmark-dev xvfb xauth
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgl-dev libegl-dev libgles-dev fonts-dejavu-core)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "These packages are missing; install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
