#!/usr/bin/env bash
# Configures and builds into build/ (Release, with g++), or with --sanitize
# into build-sanitize/ (clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and the fuzz targets). Warnings are errors here and in CI, never in a plain
# CMake build. Prints the build folder on stdout; everything else on stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"; setup=(); flags=(-DCMAKE_BUILD_TYPE=Release)
if [[ "${1:-}" == "--sanitize" ]]; then
  dir="$root/build-sanitize"; setup=(--dev)
  flags=(-DSHEIKH_SANITIZE=ON -DSHEIKH_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14)
  shift
  # A folder configured with another compiler is configured afresh.
  if [[ -f "$dir/CMakeCache.txt" ]] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
fi
"$root/scripts/setup.sh" "${setup[@]}"
cmake -S "$root" -B "$dir" -G Ninja -DSHEIKH_WERROR=ON "${flags[@]}" >/dev/null
# Ninja's lines for a build with nothing to do are noise on every start of play.sh.
set +e
cmake --build "$dir" "$@" 2>&1 | grep --line-buffered -v -e 'Re-checking globbed directories' -e '^ninja: no work to do' >&2
status=${PIPESTATUS[0]}
set -e
[[ $status -eq 0 ]] || exit "$status"
echo "$dir"
