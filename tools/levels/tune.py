#!/usr/bin/env python3
"""Sets the move limits and score goals of levels 13..192 from the play-tester's games.

    python3 tools/levels/tune.py --playtest build/tools/playtest/playtest --assets build/assets
           [--seeds 60] [--jobs 12] [--levels 13-192]

Games are the casual player's. Pass 1 plays every target level with a generous move limit and a goal of 1, so each game
tells how many moves its targets took; the move limit is then the number of moves within
which the level's aim (design.py) of those games were done. Score-only levels are played
for their move limit with a goal nobody reaches: the goal is the score that the aim of the
games reached. Pass 2 plays the target levels at their new move limit, again with a goal
nobody reaches, to see the score a game has made by the time its targets are done; the goal
is a fifth of the median of that, so it asks for some play without deciding the level.
Writes tuning.json; run make_levels.py afterwards to write the level files.

This is the first cut of a new level's terms: refine.py then sets the moves and goals that
ship, from a sweep of the finished levels.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

import design
import make_levels

HERE = os.path.dirname(os.path.abspath(__file__))
OPEN_MOVES = 70
# The reader takes goals of up to six digits.
UNREACHABLE = 999999
# Move limits of the score-only levels, by world.
SCORE_MOVES = [20, 22, 24, 24]


def scratch_root(assets):
    """A copy of the baked asset root whose level files the tuning writes."""
    root = tempfile.mkdtemp(prefix="bonbon-tune-")
    # A copy, so that a new bake does not change the pictures under a running game.
    shutil.copytree(os.path.join(os.path.abspath(assets), "res"), os.path.join(root, "res"))
    return root


def write_levels(root, terms):
    """terms: {level: (moves, goal)}."""
    for entry in design.LEVELS:
        n = entry["number"]
        if n in terms:
            moves, goal = terms[n]
            with open(os.path.join(root, "res", "Level", f"{n}.json"), "w") as f:
                f.write(make_levels.dump(make_levels.build(entry, moves, goal)))


def play(playtest, root, levels, seeds, jobs, first_seed=1, policy="casual"):
    """Runs of every level by one policy, {level: [run, ...]}, with the rescue taken as a
    player on the desktop takes it: the curve's figures are those."""
    if not levels:  # an empty --levels would ask the play-tester for every level
        return {}
    out = subprocess.run([playtest, "--assets", root, "--levels", ",".join(map(str, levels)), "--seeds", str(seeds),
                          "--first-seed", str(first_seed), "--policy", policy, "--rescue", "on", "--jobs", str(jobs),
                          "--json"],
                         capture_output=True, text=True)
    text = out.stdout
    if "{" not in text:
        raise RuntimeError(f"playtest printed no figures: {out.stderr[-2000:]}")
    runs = {}
    for run in json.loads(text[text.index("{"):])["runs"]:
        if run.get("policy", policy) == policy:
            runs.setdefault(run["level"], []).append(run)
    return runs


def parse_levels(text):
    """"13-20,25" -> the set of level numbers it names."""
    wanted = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        wanted.update(range(int(first), int(last or first) + 1))
    return wanted


def quantile(values, q):
    values = sorted(values)
    if not values:
        return 0
    i = min(len(values) - 1, max(0, int(q * len(values))))
    return values[i]


def round_goal(score):
    step = 100 if score < 5000 else 500
    return max(step, int(round(score / step)) * step)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--playtest", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--seeds", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=12)
    parser.add_argument("--levels", default="13-192")
    args = parser.parse_args()
    wanted = parse_levels(args.levels)

    path = os.path.join(HERE, "tuning.json")
    tuning = json.load(open(path)) if os.path.exists(path) else {}
    entries = [e for e in design.LEVELS if e["number"] in wanted]
    score_only = {e["number"] for e in entries if not e["targets"].split()}
    aim = {e["number"]: e["aim"] for e in entries}
    world = {n: (n - 1) // 48 for n in aim}

    root = scratch_root(args.assets)
    try:
        terms = {n: ((SCORE_MOVES[world[n]], UNREACHABLE) if n in score_only else (OPEN_MOVES, 1)) for n in aim}
        write_levels(root, terms)
        runs = play(os.path.abspath(args.playtest), root, sorted(aim), args.seeds, args.jobs)
        moves = {}
        for n in sorted(aim):
            games = runs.get(n, [])
            if n in score_only:
                scores = [r["score"] for r in games]
                goal = round_goal(quantile(scores, 1 - aim[n]))
                tuning[str(n)] = {"moves": SCORE_MOVES[world[n]], "goal": goal}
                continue
            done = [r["movesUsed"] if r["end"] == "won" else 10 ** 6 for r in games]
            won = sum(d <= OPEN_MOVES for d in done) / max(1, len(done))
            share = aim[n]
            if won < aim[n]:
                # More moves would not help: the level is lost to something else (bombs, bad luck).
                share = 0.95 * won
                print(f"level {n}: won {100 * won:.0f} % of games even with {OPEN_MOVES} moves (aim {100 * aim[n]:.0f} %)")
            moves[n] = max(6, min(OPEN_MOVES, quantile(done, share) + 1))
            faults = [r for r in games if r["end"] not in ("won", "lost")]
            if faults:
                print(f"level {n}: {len(faults)} games ended '{faults[0]['end']}': {faults[0]['fault']}")

        write_levels(root, {n: (m, UNREACHABLE) for n, m in moves.items()})
        runs = play(os.path.abspath(args.playtest), root, sorted(moves), args.seeds, args.jobs)
        for n, m in moves.items():
            scores = [r["score"] for r in runs.get(n, [])]
            # The score is made at a steady rate; by the time the targets are done it is
            # about the share of the moves they took.
            goal = round_goal(0.2 * quantile(scores, 0.5))
            tuning[str(n)] = {"moves": m, "goal": goal}
    finally:
        shutil.rmtree(root, ignore_errors=True)

    with open(path, "w") as f:
        json.dump({k: tuning[k] for k in sorted(tuning, key=int)}, f, indent=1)
        f.write("\n")
    print(f"tuned {len(aim)} levels into {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
