#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to the game (see README).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" --target sheikh >/dev/null
exec "$root/build/app/sheikh" "$@"
