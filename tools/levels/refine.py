#!/usr/bin/env python3
"""Refines the moves and score goals of the shipped levels from a sweep of the casual player.

    build/tools/playtest/playtest --levels all --seeds 200 --policy casual --jobs 8 --json > runs.json
    python3 tools/levels/refine.py runs.json [--levels 13-192] [--dry-run]

A level is won when its targets are collected and the score has reached the first star
(half the goal), so the targets and the moves decide the win and the goal mostly decides
the stars. From each level's games:

- moves: fewer when the level is won more often than its aim (design.py): a game that won
  after m moves wins as well with a limit of m, so the new limit is the fewest moves that
  keep the aim's share of games; more when it is won less often, by the share that the
  last few moves of the limit brought in;
- goal: set so that about a third of the wins reach 3 stars (95 % of the goal): the final
  scores of the wins, corrected for the move bonus of the moves taken away or added.

Levels 13..192 are written to tuning.json (run make_levels.py afterwards); levels 1..12 are
drawn by hand, so their new terms are written into their files directly.
"""
import argparse
import json
import os
import re
import sys

import design
import make_levels

HERE = os.path.dirname(os.path.abspath(__file__))
# The share of the wins that should reach 3 stars, inside the 15 to 60 % asked for.
THREE_STAR_SHARE = 0.36
# Aims of the hand-drawn levels: the first eight are won nearly always, then a saw-tooth
# into level 13.
HAND_AIMS = {1: 0.985, 2: 0.985, 3: 0.985, 4: 0.985, 5: 0.985, 6: 0.985, 7: 0.985, 8: 0.985,
             9: 0.86, 10: 0.93, 11: 0.80, 12: 0.90}
# Win rates inside aim +- TOLERANCE are left alone.
TOLERANCE = 0.04


def aim_of(n):
    return HAND_AIMS[n] if n in HAND_AIMS else design.aim(n)


def quantile(values, q):
    values = sorted(values)
    if not values:
        return 0
    i = min(len(values) - 1, max(0, int(q * len(values))))
    return values[i]


def round_goal(score):
    step = 50 if score < 5000 else 100
    return max(step, int(round(score / step)) * step)


def bonus_per_move(wins):
    """Points one move left at the win brings in: the slope of the final score on moves left."""
    xs = [r["movesLeft"] for r in wins]
    ys = [r["score"] for r in wins]
    if len(xs) < 8:
        return 400.0
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    var = sum((x - mx) ** 2 for x in xs)
    if var == 0:
        return 400.0
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / var
    return min(1500.0, max(150.0, slope))


def new_moves(n, games, moves):
    aim = aim_of(n)
    wins = [r for r in games if r["end"] == "won"]
    rate = len(wins) / len(games)
    if abs(rate - aim) <= TOLERANCE:
        return moves
    used = sorted(r["movesUsed"] for r in wins)
    if rate > aim:
        for m in range(1, moves + 1):
            if sum(u <= m for u in used) / len(games) >= aim:
                return max(m, 5)
        return moves
    # Won too rarely: the share the last three moves of the limit brought, per move.
    gained = sum(u > moves - 3 for u in used) / len(games) / 3
    if gained <= 0.005:
        return moves + 3
    return moves + max(1, min(8, round((aim - rate) / gained)))


def new_goal(games, moves, moves_before):
    wins = [r for r in games if r["end"] == "won"]
    if not wins:
        return None
    per_move = bonus_per_move(wins)
    finals = [r["score"] + per_move * (moves - moves_before) for r in wins]
    return round_goal(quantile(finals, 1 - THREE_STAR_SHARE) / 0.95)


def terms_of(n, tuning):
    if n <= 12:
        level = json.load(open(os.path.join(make_levels.LEVEL_DIR, f"{n}.json")))
        return level["move"], level["target"]
    t = tuning[str(n)]
    return t["moves"], t["goal"]


def write_hand_level(n, moves, goal):
    """Changes only the moves and goal of a hand-drawn level file, keeping its layout."""
    path = os.path.join(make_levels.LEVEL_DIR, f"{n}.json")
    text = open(path).read()
    text = re.sub(r'("move"\s*:\s*)-?\d+', lambda m: f"{m.group(1)}{moves}", text, count=1)
    text = re.sub(r'("target"\s*:\s*)-?\d+', lambda m: f"{m.group(1)}{goal}", text, count=1)
    with open(path, "w") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs")
    parser.add_argument("--levels", default="1-192")
    parser.add_argument("--goals-only", action="store_true")
    parser.add_argument("--dry-run", action="store_true")
    args = parser.parse_args()
    wanted = set()
    for part in args.levels.split(","):
        first, _, last = part.partition("-")
        wanted.update(range(int(first), int(last or first) + 1))

    text = open(args.runs).read()
    runs = {}
    for run in json.loads(text[text.index("{"):])["runs"]:
        if run.get("policy", "casual") == "casual":
            runs.setdefault(run["level"], []).append(run)
    tuning_path = os.path.join(HERE, "tuning.json")
    tuning = json.load(open(tuning_path))

    print("level  aim   win%  3*%   moves        goal")
    for n in sorted(wanted):
        games = runs.get(n, [])
        if not games:
            continue
        moves, goal = terms_of(n, tuning)
        wins = [r for r in games if r["end"] == "won"]
        rate = len(wins) / len(games)
        three = sum(r["stars"] == 3 for r in wins) / len(wins) if wins else 0
        m = moves if args.goals_only else new_moves(n, games, moves)
        g = new_goal(games, m, moves) or goal
        print(f"{n:5d}  {aim_of(n):.2f}  {100 * rate:5.1f} {100 * three:5.1f}  {moves:3d} -> {m:3d}  {goal:6d} -> {g:6d}")
        if args.dry_run:
            continue
        if n <= 12:
            write_hand_level(n, m, g)
        else:
            tuning[str(n)] = {"moves": m, "goal": g}
    if not args.dry_run:
        with open(tuning_path, "w") as f:
            json.dump({k: tuning[k] for k in sorted(tuning, key=int)}, f, indent=1)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
