#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"; flags=()
if [[ "${1:-}" == "--sanitize" ]]; then
  dir="$root/build-sanitize"
  flags=(-DSHEIKH_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  shift
fi
"$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" "$@" >&2
echo "$dir"
