#!/usr/bin/env bash
# Starts the game many times with sound (SDL's dummy driver), headless on the virtual clock
# to the title screen, and counts the starts that lost a sound: every effect is loaded with
# the device and the title's music plays, so any sound that fails says so in the log.
#   scripts/audio-starts.sh [STARTS (1000)] [JOBS (6)] [BINARY (build/bonbon)]
set -euo pipefail
cd "$(dirname "$0")/.."
starts="${1:-1000}"
jobs="${2:-6}"
binary="${3:-build/bonbon}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

seq 1 "$starts" | xargs -P "$jobs" -I{} sh -c '
  SDL_AUDIODRIVER=dummy "$1" --headless --fast --frames 130 --seed {} --data-dir "$2/data{}" \
    --dump "$2/dump{}.json" >"$2/log{}" 2>&1 || echo "exit $?" >>"$2/log{}"
  rm -rf "$2/data{}"' _ "$binary" "$scratch"

lost=0
for log in "$scratch"/log*; do
  if grep -q "audio:\|^exit " "$log"; then
    lost=$((lost + 1))
    sed "s|^|${log##*/}: |" "$log" | head -3
  fi
done
onTitle=$(grep -l '"screen":"MainPage"' "$scratch"/dump*.json | wc -l)
echo "$starts starts: $((starts - lost)) with every sound loaded, $lost without; $onTitle reached the title"
[ "$lost" -eq 0 ] && [ "$onTitle" -eq "$starts" ]
