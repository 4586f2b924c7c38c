#!/usr/bin/env bash
# The play-tester's games come out the same whether one worker plays them or many: the
# per-game results of --jobs 1 and --jobs 4 agree line for line (the speed figures differ).
set -uo pipefail
playtest="$1"
runs() {
  "$playtest" --levels 1,10 --seeds 3 --chunk 2 --policy all --rescue both --jobs "$1" --json 2>/dev/null |
    sed -n '/^"runs"/,$p'
}
one="$(runs 1)"
four="$(runs 4)"
if [ -z "$one" ]; then
  echo "no runs in the output of $playtest"
  exit 1
fi
if [ "$one" != "$four" ]; then
  echo "--jobs 1 and --jobs 4 disagree:"
  diff <(echo "$one") <(echo "$four")
  exit 1
fi
echo "$(echo "$one" | grep -c '"level"') games agree"
