#!/usr/bin/env python3
"""Refines the moves and score goals of the shipped levels from a sweep of the casual player.

    build/tools/playtest/playtest --levels all --seeds 200 --policy casual --rescue on --jobs 8 --json > runs.json
    python3 tools/levels/refine.py runs.json [--levels 13-192] [--dry-run]

A level is won when its targets are collected and the score has reached the goal. From each
level's games:

- moves: fewer when the level is won more often than its aim (design.py): a game that won
  after m moves wins as well with a limit of m, so the new limit is the fewest moves that
  keep the aim's share of games; more when it is won less often, by the share that the
  last few moves of the limit brought in;
- goal: kept near the current one; it moves (a score-only level's most of all) where the
  aim is out of reach by moves alone, from the scoring rate of each game up to its win.

Levels 13..192 are written to tuning.json (run make_levels.py afterwards); levels 1..12 are
drawn by hand, so their new terms are written into their files directly.
"""
import argparse
import json
import os
import sys

import design
import make_levels
from tune import parse_levels, quantile

HERE = os.path.dirname(os.path.abspath(__file__))
# Aims of the hand-drawn levels: the first eight are won nearly always, in a small
# saw-tooth of their own (two drops in a row would break it, even among 97 and 99 %), then
# a saw-tooth into level 13.
HAND_AIMS = {1: 0.985, 2: 0.999, 3: 0.97, 4: 0.985, 5: 0.999, 6: 0.965, 7: 0.985, 8: 0.999,
             9: 0.80, 10: 0.90, 11: 0.72, 12: 0.86}
# Levels whose own aim is out of reach (a combination or bomb target the casual player
# seldom makes), raised or lowered by hand; none at present.
AIM_OVERRIDE = {}
# After the first eight levels none is won every time.
HIGHEST_AIM = 0.92
# The reader takes move limits below 100; a level that needs more is not worth the wait.
MOST_MOVES = 90
# The scoring rate of the sweep's games, measured up to their win, flatters a longer game a
# little: the model asks this much more of it.
NEED_MARGIN = 1.04
# Win rates inside aim +- TOLERANCE are left alone.
TOLERANCE = 0.04


def aim_of(n):
    if n in HAND_AIMS:
        return HAND_AIMS[n]
    return AIM_OVERRIDE.get(n, min(HIGHEST_AIM, design.aim(n)))


def round_goal(score):
    step = 50 if score < 5000 else 100
    return max(step, int(round(score / step)) * step)


class Game:
    """One game of the sweep, as the model replays it on other terms."""

    def __init__(self, run, moves, score_only):
        self.won = run["end"] == "won"
        used = max(1, run["movesUsed"])
        if self.won:
            # Points a move while playing, and the move at which the targets were done.
            self.rate = run["scoreAtEnd"] / used
            self.done = 0 if score_only else run["movesUsed"]
        else:
            self.rate = run["score"] / max(1, moves)
            # A lost target level stays lost on the same or fewer moves; a lost score-only
            # level is won on a lower goal.
            self.done = 0 if score_only else 10 ** 6


def predict(games, moves, goal, extra=()):
    """Win rate on these terms."""
    wins = 0
    need = goal * NEED_MARGIN
    for g in list(games) + list(extra):
        if g.rate <= 0 and need > 0:
            continue
        reach = max(g.done, -(-need // g.rate) if g.rate > 0 else 0)
        wins += reach <= moves
    n = len(games) + len(extra)
    return wins / n


def choose(n, runs, moves, goal, score_only, goals_only):
    games = [Game(r, moves, score_only) for r in runs if r["end"] in ("won", "lost")]
    if not games:
        return moves, goal, None
    aim = aim_of(n)
    # Games won in the last moves of the limit stand for those that more moves would win.
    late = [g for g in games if g.won and g.done > moves - 3 and not score_only]
    best = None
    move_range = [moves] if goals_only else range(max(5, moves - 12), min(MOST_MOVES, moves + (21 if n <= 12 else 11)) + 1)
    for m in move_range:
        extra = []
        if m > moves and late:
            per = len(late) / 3
            k = 0
            while len(extra) < per * (m - moves) and k < 10 ** 4:
                g = late[k % len(late)]
                clone = Game.__new__(Game)
                clone.__dict__ = dict(g.__dict__, done=g.done + (m - moves))
                extra.append(clone)
                k += 1
            games_m = [g for g in games]
            # The new winners come out of the losses.
            losses = [g for g in games_m if not g.won]
            for _ in range(min(len(extra), len(losses))):
                games_m.remove(losses.pop())
        else:
            games_m = games
        # The goal strays from the current one only as far as it must; a score-only
        # level has nothing else to ask for.
        spread = 0.5 if score_only else 0.3
        for i in range(17):
            G = round_goal(goal * (1 - spread + 2 * spread * i / 16))
            win = predict(games_m, m, G, extra)
            err = abs(win - aim) / 0.03 + 0.03 * abs(m - moves) + abs(G - goal) / max(1, goal)
            if best is None or err < best[0]:
                best = (err, m, G, win)
    _, m, G, win = best
    return m, round_goal(G), win


def terms_of(n, tuning):
    if n <= 12:
        level = json.load(open(os.path.join(make_levels.LEVEL_DIR, f"{n}.json")))
        return level["move"], level["target"]
    t = tuning[str(n)]
    return t["moves"], t["goal"]


def write_hand_level(n, moves, goal):
    """Changes only the moves and goal of a hand-drawn level file, keeping its layout."""
    path = os.path.join(make_levels.LEVEL_DIR, f"{n}.json")
    text = make_levels.with_terms(open(path).read(), moves, goal)
    with open(path, "w") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs")
    parser.add_argument("--levels", default="1-192")
    parser.add_argument("--goals-only", action="store_true")
    parser.add_argument("--dry-run", action="store_true")
    args = parser.parse_args()
    wanted = parse_levels(args.levels)

    text = open(args.runs).read()
    runs = {}
    for run in json.JSONDecoder().raw_decode(text[text.index("{"):])[0]["runs"]:
        if run.get("policy", "casual") == "casual":
            runs.setdefault(run["level"], []).append(run)
    tuning_path = os.path.join(HERE, "tuning.json")
    tuning = json.load(open(tuning_path))

    print("level  aim   win%   moves        goal    predicted win%")
    for n in sorted(wanted):
        games = runs.get(n, [])
        if not games:
            continue
        moves, goal = terms_of(n, tuning)
        score_only = n > 12 and not next(e for e in design.LEVELS if e["number"] == n)["targets"].split()
        wins = [r for r in games if r["end"] == "won"]
        rate = len(wins) / len(games)
        if abs(rate - aim_of(n)) <= TOLERANCE:
            continue
        m, g, guess = choose(n, games, moves, goal, score_only, args.goals_only)
        m = min(m, MOST_MOVES)
        guess = f"{100 * guess:5.1f}" if guess is not None else ""
        print(f"{n:5d}  {aim_of(n):.2f}  {100 * rate:5.1f}  {moves:3d} -> {m:3d}  {goal:6d} -> {g:6d}"
              f"    {guess}")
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
