#!/usr/bin/env python3
"""Plays the shipped levels and prints their difficulty curve against the design's aims.

    python3 tools/levels/curve.py --playtest build/tools/playtest/playtest --assets build/assets
           [--seeds 100] [--jobs 12] [--levels 1-192] [--json FILE]

One line a level: win rate with its 95 % interval, the aim, moves left on a win, score
against the goal; then a line a world and every game that did not end in a win or a loss.
"""
import argparse
import json
import math
import os
import sys

import design
import tune

AIMS = {e["number"]: e["aim"] for e in design.LEVELS}


def wilson(wins, n, z=1.96):
    if n == 0:
        return 0.0, 0.0
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--playtest", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--seeds", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=12)
    parser.add_argument("--levels", default="1-192")
    parser.add_argument("--first-seed", type=int, default=1001)
    parser.add_argument("--json")
    parser.add_argument("--policy", default="casual")
    args = parser.parse_args()
    levels = sorted(tune.parse_levels(args.levels))

    runs = tune.play(os.path.abspath(args.playtest), os.path.abspath(args.assets), levels, args.seeds, args.jobs,
                     args.first_seed, args.policy)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(runs, f)
    rows = {}
    print("level  aim   win%   (95% interval)  left  score/goal")
    for n in levels:
        games = runs.get(n, [])
        wins = [r for r in games if r["end"] == "won"]
        lo, hi = wilson(len(wins), len(games))
        left = sum(r["movesLeft"] for r in wins) / len(wins) if wins else 0
        rate = len(wins) / len(games) if games else 0
        rows[n] = rate
        goal = games[0].get("goal") if games else None
        aim = AIMS.get(n)
        print(f"{n:5d}  {'' if aim is None else f'{aim:.2f}':4s}  {100 * rate:5.1f}  ({100 * lo:4.1f}-{100 * hi:5.1f})  "
              f"{left:5.1f}")
    for w in range(4):
        inside = [rows[n] for n in range(48 * w + 1, 48 * w + 49) if n in rows]
        if inside:
            print(f"world {w}: mean win {100 * sum(inside) / len(inside):.1f} %, lowest {100 * min(inside):.1f} %, "
                  f"highest {100 * max(inside):.1f} %, first {100 * inside[0]:.1f} %, last {100 * inside[-1]:.1f} %")
    broken = [(n, r) for n in levels for r in runs.get(n, []) if r["end"] not in ("won", "lost")]
    for n, r in broken:
        print(f"level {n} seed {r['seed']}: {r['end']} after {r['movesUsed']} moves: {r['fault']}")
    print(f"{sum(len(v) for v in runs.values())} games, {len(broken)} not won or lost")
    return 0


if __name__ == "__main__":
    sys.exit(main())
