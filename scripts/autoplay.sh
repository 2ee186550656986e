#!/usr/bin/env bash
# Plays missions with the autoplayer on the Release build, each from the
# splash in a session of its own (the missions before it counted as played),
# two sessions at a time: one line per mission (game time, cash and unlock
# written, or where and why it got stuck), then the game seconds played per
# second of wall time. Sessions run side by side, one to a core this
# process may use. Exits non-zero when a mission was not completed.
#   ./scripts/autoplay.sh [MISSION ...]      (all twenty by default)
# SHEIKH_AUTOPLAY_JOBS sets how many sessions run at once (default: the cores).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
missions=("$@")
[[ ${#missions[@]} -eq 0 ]] && missions=($(seq 1 20))
for n in "${missions[@]}"; do
  [[ "$n" =~ ^[0-9]+$ ]] && (( n >= 1 && n <= 20 )) || { echo "autoplay.sh: no mission $n (1 to 20)" >&2; exit 2; }
done
dir=$("$root/scripts/build.sh" --target sheikh | tail -n 1)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_AUDIODRIVER=dummy
jobs=${SHEIKH_AUTOPLAY_JOBS:-$(nproc)}
start=$(date +%s.%N)
printf '%s\n' "${missions[@]}" | xargs -P "$jobs" -I{} sh -c \
  '"$1" --headless --autoplay {} {} > "$2/{}.txt" 2>&1; echo $? > "$2/{}.rc"' _ "$dir/app/sheikh" "$out"
wall=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
failed=0; game=0
for n in "${missions[@]}"; do
  grep '^mission ' "$out/$n.txt" || { echo "mission $n: NOT COMPLETED, the session ended early:"; tail -n 5 "$out/$n.txt"; }
  [[ "$(cat "$out/$n.rc")" == 0 ]] || failed=$((failed + 1))
  # The whole session's game time, menus included.
  t=$(sed -n 's/^autoplay: .* in \([0-9.]*\) s of game time.*/\1/p' "$out/$n.txt")
  game=$(awk -v a="$game" -v b="${t:-0}" 'BEGIN { printf "%.1f", a + b }')
done
echo "autoplay: $(( ${#missions[@]} - failed )) of ${#missions[@]} missions completed, ${game} s of game time in" \
  "${wall} s ($(awk -v a="$game" -v b="$wall" 'BEGIN { printf "%.0f", a / b }') game seconds a second, $jobs at a time)"
[[ $failed -eq 0 ]]
