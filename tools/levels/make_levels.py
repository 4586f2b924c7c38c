#!/usr/bin/env python3
"""Writes the level files 13..192 from the design table and checks that each can be settled.

    python3 tools/levels/make_levels.py [--out DIR] [--check-only | --verify] [--moves N --goal N]

Moves and score goals come from tuning.json (written by tune.py from the play-tester's
figures); a level missing there gets the defaults below. --moves/--goal override both for
every level, which the tuning passes use to measure the levels on open terms.
Levels 1..12 are read and checked too, never written. --verify writes nothing and fails
when a shipped file differs from what the table gives.
"""
import argparse
import json
import os
import re
import sys

import board
import design

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LEVEL_DIR = os.path.join(ROOT, "assets", "levels")
TUNING = os.path.join(HERE, "tuning.json")

DEFAULT_MOVES = 30
DEFAULT_GOAL = 3000

TILE_OF = {"i": -1, "c": -2, "l": -3, "L": -4, "2": 2, "3": 3, "4": 4, "5": 5, "f": 6, "g": 7, "h": 8, "b": 10}
STONE_OF = {"x": 1, "X": 2, "Y": 3, "Z": 4, "m": 30}
# Boards narrower than 8 columns are drawn shifted by half cells to sit centred.
GAP_OF = {"narrow7": 1, "narrow5": 3, "square7": 1}


def build(entry, moves, goal):
    shape = board.lookup(board.SHAPES, entry["shape"])
    tiles = [[1 if shape[r][c] else 0 for c in range(8)] for r in range(8)]
    stones = [[0] * 8 for _ in range(8)]
    laid = [[None] * 8 for _ in range(8)]
    for layer in entry["obstacles"].split():
        name, kind = layer.split(":")
        pattern = board.lookup(board.PATTERNS, name)
        placed = 0
        for r in range(8):
            for c in range(8):
                if not (pattern[r][c] and shape[r][c]):
                    continue
                if laid[r][c]:
                    # A cell holds one obstacle: a second would silently erase the first.
                    raise ValueError(f"level {entry['number']}: {layer} overwrites {laid[r][c]} at ({r}, {c})")
                laid[r][c] = layer
                placed += 1
                if kind in TILE_OF:
                    tiles[r][c] = TILE_OF[kind]
                elif kind in STONE_OF:
                    stones[r][c] = STONE_OF[kind]
                else:
                    raise ValueError(f"level {entry['number']}: unknown obstacle kind {kind!r}")
        if not placed:
            raise ValueError(f"level {entry['number']}: {layer} lays nothing: none of its cells is on the board")
    spawn = [1 if any(shape[r][c] for r in range(8)) else 0 for c in range(8)]
    rows = tiles + [list(spawn) for _ in range(8)]

    counts = {
        15: sum(v == -1 for row in tiles for v in row),
        16: sum(v >= 2 and v not in (6, 7, 8, 10) for row in tiles for v in row),
        14: sum(0 < v < 30 for row in stones for v in row),
        13: sum(v == 30 for row in stones for v in row),
    }
    target_2 = [0] * 22
    for item in entry["targets"].split():
        kind, _, count = item.partition("=")
        kind = int(kind)
        target_2[kind - 1] = int(count) if count else counts[kind]
    gap = GAP_OF.get(entry["shape"].rstrip("~"), 0)
    return {"target": goal, "gap": gap, "move": moves, "a": rows, "target_2": target_2, "b": stones}


def check(number, level):
    """What keeps a level from being settled, as a list of messages."""
    faults = []
    a, b, t2 = level["a"], level["b"], level["target_2"]
    tiles = a
    stones = [row[:8] for row in b] + [[0] * 8] * (8 - len(b))
    if number > 4:
        faults += board.walled_in(tiles, stones)
    kinds = [k + 1 for k, v in enumerate(t2) if v]
    if len(kinds) > 3:
        faults.append(f"{len(kinds)} target kinds (at most 3)")
    cells = [(r, c) for r in range(8) for c in range(8) if tiles[r][c] != 0]
    if not cells:
        faults.append("no cell")
    if number > 4:
        have = {
            15: sum(tiles[r][c] == -1 for r, c in cells),
            16: sum(tiles[r][c] >= 2 and tiles[r][c] not in (6, 7, 8, 10) for r, c in cells),
            14: sum(0 < stones[r][c] < 30 for r, c in cells),
            13: sum(stones[r][c] == 30 for r, c in cells),
        }
        for kind, n in have.items():
            if t2[kind - 1] > n:
                faults.append(f"target {kind} asks for {t2[kind - 1]}, the board has {n}")
        for kind in (6, 7, 8):
            if t2[kind - 1] == 0:
                continue
            if not any(tiles[r][c] == kind for r in range(16) for c in range(8)):
                faults.append(f"item {kind} is a target but none starts on the board")
            faults += board.item_paths([[v if r < 8 else 0 for v in a[r]] for r in range(8)])
        for r in range(8):
            for c in range(8):
                if stones[r][c] and tiles[r][c] == 0:
                    faults.append(f"stone or marker at ({r}, {c}) on no cell")
    if level["move"] <= 0:
        faults.append("no moves")
    return sorted(set(faults))


def dump(level):
    rows = ",\n    ".join(json.dumps(row).replace(",", ", ") for row in level["a"])
    b = ",\n    ".join(json.dumps(row).replace(",", ", ") for row in level["b"])
    return (f'{{\n  "target": {level["target"]},\n  "gap": {level["gap"]},\n  "move": {level["move"]},\n'
            f'  "a": [\n    {rows}\n  ],\n  "target_2": {json.dumps(level["target_2"]).replace(",", ", ")},\n'
            f'  "b": [\n    {b}\n  ]\n}}\n')


def with_terms(text, moves=None, goal=None):
    """A level file's text with a new move limit and/or goal, its layout as it was drawn."""
    if moves is not None:
        text = re.sub(r'("move"\s*:\s*)-?\d+', lambda m: f"{m.group(1)}{moves}", text, count=1)
    if goal is not None:
        text = re.sub(r'("target"\s*:\s*)-?\d+', lambda m: f"{m.group(1)}{goal}", text, count=1)
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=LEVEL_DIR)
    parser.add_argument("--check-only", action="store_true")
    parser.add_argument("--verify", action="store_true")
    parser.add_argument("--moves", type=int)
    parser.add_argument("--goal", type=int)
    args = parser.parse_args()

    tuning = {}
    if os.path.exists(TUNING):
        with open(TUNING) as f:
            tuning = json.load(f)
    numbers = [e["number"] for e in design.LEVELS]
    assert numbers == list(range(13, 193)), "the table must list levels 13..192 in order"

    broken = 0
    for n in range(1, 13):
        with open(os.path.join(LEVEL_DIR, f"{n}.json")) as f:
            faults = check(n, json.load(f))
        for fault in faults:
            print(f"level {n}: {fault}")
        broken += bool(faults)
    os.makedirs(args.out, exist_ok=True)
    for entry in design.LEVELS:
        n = entry["number"]
        tuned = tuning.get(str(n), {})
        moves = args.moves or tuned.get("moves", DEFAULT_MOVES)
        goal = args.goal if args.goal is not None else tuned.get("goal", DEFAULT_GOAL)
        try:
            level = build(entry, moves, goal)
        except ValueError as error:
            print(error)
            broken += 1
            continue
        faults = check(n, level)
        for fault in faults:
            print(f"level {n}: {fault}")
        broken += bool(faults)
        path = os.path.join(args.out, f"{n}.json")
        if args.verify:
            shipped = open(path).read() if os.path.exists(path) else None
            if shipped != dump(level):
                print(f"level {n}: {path} is not what the design table gives; run make_levels.py")
                broken += 1
        elif not args.check_only:
            with open(path, "w") as f:
                f.write(dump(level))
    print(f"{len(design.LEVELS) + 12} levels checked, {broken} with faults")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
