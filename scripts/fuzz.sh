#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ for SECONDS each (default 60) in the
# clang sanitizer build: the scene loader (seeded from content/), the settings
# file and the console's command line (seeded from fuzz/seeds/). New inputs
# collect in build-sanitize/fuzz/corpus/; a crash stops the run with the
# input saved in build-sanitize/fuzz/ and a non-zero exit. Prints the number
# of executions per target.
#   ./scripts/fuzz.sh [SECONDS] [scene|settings|console ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[[ $# -gt 0 ]] && shift
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(scene settings console)
dir=$("$root/scripts/build.sh" --sanitize --target scene_fuzz settings_fuzz console_fuzz | tail -n 1)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
for t in "${targets[@]}"; do
  case "$t" in
    scene) seeds=("$root/content/scenes" "$root/content/prefabs"); dict="$root/fuzz/scene.dict" ;;
    settings) seeds=("$root/fuzz/seeds/settings"); dict="" ;;
    console) seeds=("$root/fuzz/seeds/console"); dict="$root/fuzz/console.dict" ;;
    *) echo "fuzz.sh: no target $t (scene, settings, console)" >&2; exit 2 ;;
  esac
  corpus="$dir/fuzz/corpus/$t"; mkdir -p "$corpus"
  log="$dir/fuzz/$t.log"
  flags=(-max_total_time="$seconds" -print_final_stats=1 -timeout=20 -rss_limit_mb=4096 -artifact_prefix="$dir/fuzz/$t-")
  [[ -n "$dict" ]] && flags+=(-dict="$dict")
  echo "fuzzing $t for $seconds s" >&2
  if ! "$dir/fuzz/${t}_fuzz" "${flags[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz.sh: $t failed; the input is in $dir/fuzz/$t-*, the log in $log" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "$t: $runs executions in $seconds s, no fault"
done
