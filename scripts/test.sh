#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize the tests are built and
# run with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=()
[[ "${1:-}" == "--sanitize" ]] && mode=(--sanitize)
dir=$("$root/scripts/build.sh" "${mode[@]}" | tail -n 1)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
