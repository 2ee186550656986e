#!/usr/bin/env bash
# Records the autoplayed missions kept as regression tests again, into
# tests/data/replays/ (after a change to the game that is meant to change how
# they play: the replay test says when their state hash no longer matches).
#   ./scripts/record_replays.sh [MISSION ...]   (default: the ones kept there)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
missions=("$@")
if [[ ${#missions[@]} -eq 0 ]]; then
  for f in "$root"/tests/data/replays/mission*.replay; do
    n=$(basename "$f" .replay); missions+=($((10#${n#mission})))
  done
fi
dir=$("$root/scripts/build.sh" --target sheikh | tail -n 1)
export SDL_AUDIODRIVER=dummy
for n in "${missions[@]}"; do
  file="$root/tests/data/replays/$(printf 'mission%02d.replay' "$n")"
  "$dir/app/sheikh" --headless --autoplay "$n" "$n" --record "$file" | grep '^mission '
done
