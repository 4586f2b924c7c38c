#!/usr/bin/env python3
"""What each world of levels is made of, read from the level files themselves: the board
shapes (a shape and its mirror image are one shape), and where each mechanic, target kind
and pairing of two mechanics first appears.

The mechanics are named as the play-tester's variety check names them, so a pairing here is
a pairing there. Written into docs/levels.md by contact_sheet.py, between its markers.
"""
import glob
import itertools
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = COLUMNS = 8
LEVELS_PER_WORLD = 48
STONE_MARKER = 30
BOMB_START = 10
# The first levels' cell values are their opening colours; the game plays them as plain cells.
LAST_DRAWN_IN_COLOURS = 4
ITEMS = (6, 7, 8)
FULL = (1 << (ROWS * COLUMNS)) - 1

TARGET_NAMES = {
    **{k: f"colour {k}" for k in range(1, 6)},
    **{k: f"item {k}" for k in ITEMS},
    9: "row eliminators",
    10: "column eliminators",
    11: "T/L bombs",
    12: "colour bombs",
    13: "collect markers",
    14: "stones",
    15: "ice",
    16: "floor",
    17: "two eliminators",
    18: "T/L bomb + eliminator",
    19: "colour bomb + eliminator",
    20: "two T/L bombs",
    21: "colour bomb + T/L bomb",
    22: "two colour bombs",
}


def world_of(number):
    return (number - 1) // LEVELS_PER_WORLD


def read_level(path):
    """A level file as (number, rows of "a", rows of "b", target counts)."""
    number = int(re.fullmatch(r"(\d+)\.json", os.path.basename(path)).group(1))
    with open(path, encoding="utf-8-sig") as f:
        doc = json.load(f)
    tiles = [list(row) for row in doc.get("a", [])]
    if number <= LAST_DRAWN_IN_COLOURS:
        tiles = [[1 if v != 0 else 0 for v in row] if r < ROWS else row for r, row in enumerate(tiles)]
    stones = [list(row) for row in doc.get("b", [])]
    return dict(number=number, tiles=tiles, stones=stones, targets=list(doc.get("target_2", [])))


def read_levels(directory):
    levels = [read_level(p) for p in glob.glob(os.path.join(directory, "*.json"))
              if re.fullmatch(r"\d+\.json", os.path.basename(p))]
    return sorted(levels, key=lambda l: l["number"])


def _at(grid, row, column):
    if row < len(grid) and column < len(grid[row]):
        return grid[row][column]
    return 0


def cells(level, mirror=False):
    """The board's cells as a 64-bit mask, bit row * 8 + column (row 0 at the bottom)."""
    mask = 0
    for row in range(ROWS):
        for column in range(COLUMNS):
            if _at(level["tiles"], row, COLUMNS - 1 - column if mirror else column) != 0:
                mask |= 1 << (row * COLUMNS + column)
    return mask


def shape_of(level):
    """One key for a board and its mirror image, as the variety check keys it."""
    return min(cells(level), cells(level, mirror=True))


def mask_of_grid(grid):
    """A board.py grid (grid[row][column] of bools, row 0 at the bottom) as a cells mask."""
    return sum(1 << (r * COLUMNS + c) for r in range(ROWS) for c in range(COLUMNS) if grid[r][c])


def shape_names():
    """Canonical shape -> the designer's name of it in board.py, where it has one."""
    sys.path.insert(0, HERE)
    try:
        import board
    except ImportError:
        return {}
    names = {}
    for name, grid in board.SHAPES.items():
        level = dict(tiles=[[1 if v else 0 for v in row] for row in grid])
        names.setdefault(shape_of(level), name)
    return names


def mechanics(level):
    """The kinds a player meets on this board, named as the variety check names them."""
    seen = set()
    tiles, stones = level["tiles"], level["stones"]
    for row in range(len(tiles)):
        for column in range(len(tiles[row])):
            t = tiles[row][column]
            if t in ITEMS:
                seen.add(f"item {t}")
            if row >= ROWS:
                continue
            s = _at(stones, row, column)
            if t == -1:
                seen.add("ice")
            elif t == -2:
                seen.add("chain")
            elif t < -2:
                seen.add("lock")
            elif t == BOMB_START:
                seen.add("bomb")
            elif t >= 2 and t not in ITEMS:
                seen.add("floor")
            if t != 0 and s == STONE_MARKER:
                seen.add("marker")
            elif t != 0 and s > 0:
                seen.add("stone")
    return seen


def variants(level):
    """The strength of each obstacle on the board: "lock -4", "floor 3", "stone 2 hits"."""
    seen = set()
    for row in range(min(ROWS, len(level["tiles"]))):
        for column, t in enumerate(level["tiles"][row][:COLUMNS]):
            s = _at(level["stones"], row, column)
            if t < -2:
                seen.add(f"lock {t}")
            elif 2 <= t <= 5:
                seen.add(f"floor {t} layers")
            if t != 0 and 0 < s < STONE_MARKER:
                seen.add(f"stone {s} hit" + ("s" if s > 1 else ""))
    return seen


def target_kinds(level):
    return {TARGET_NAMES.get(k + 1, f"target {k + 1}") for k, n in enumerate(level["targets"]) if n > 0}


def first_levels(levels, things):
    """thing -> the first level number that has it; `things(level)` gives a level's set."""
    first = {}
    for level in sorted(levels, key=lambda l: l["number"]):
        for thing in things(level):
            first.setdefault(thing, level["number"])
    return first


# Targets that only name the obstacle or item of the board, or a colour: no pairing of their own.
PLAIN_TARGETS = {TARGET_NAMES[k] for k in (1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16)}


def pairings(level):
    """Two things met together: board mechanics, and the targets that ask for specials."""
    kinds = sorted(mechanics(level) | {"target " + t for t in target_kinds(level) - PLAIN_TARGETS})
    return {f"{a} + {b}" for a, b in itertools.combinations(kinds, 2)}


KINDS = dict(mechanic=mechanics, variant=variants, target=target_kinds, pairing=pairings)


def introductions(levels):
    """world -> [(level, what, [names])]: everything first met in that world, in level
    order; `what` is one of KINDS."""
    out = {}
    for what, things in KINDS.items():
        for name, number in first_levels(levels, things).items():
            out.setdefault(world_of(number), {}).setdefault((number, what), []).append(name)
    order = list(KINDS)
    return {world: [(n, w, sorted(names)) for (n, w), names in
                    sorted(grouped.items(), key=lambda kv: (kv[0][0], order.index(kv[0][1])))]
            for world, grouped in out.items()}


def world_table(levels, world):
    """[(first level in the world, what, name)] of every mechanic, variant and target kind
    the world uses, in level order."""
    members = [l for l in levels if world_of(l["number"]) == world]
    rows = []
    for what in ("mechanic", "variant", "target"):
        rows += [(n, what, name) for name, n in first_levels(members, KINDS[what]).items()]
    return sorted(rows)


def ranges(numbers):
    """[1, 2, 3, 7, 9, 10] -> "1–3, 7, 9–10"."""
    numbers = sorted(numbers)
    parts, start = [], None
    for i, n in enumerate(numbers):
        if start is None:
            start = n
        if i + 1 == len(numbers) or numbers[i + 1] != n + 1:
            parts.append(str(start) if start == n else f"{start}–{n}")
            start = None
    return ", ".join(parts)


def markdown(levels, names=None, pictures=None):
    """The per-world summary. `pictures` maps a world to its contact sheet's file name."""
    names = shape_names() if names is None else names
    pictures = pictures or {}
    by_shape = {}
    for level in levels:
        by_shape.setdefault(shape_of(level), []).append(level["number"])
    label = {}
    for shape, numbers in sorted(by_shape.items(), key=lambda kv: min(kv[1])):
        label[shape] = names.get(shape, f"drawn for level {min(numbers)}")
    full = [l["number"] for l in levels if shape_of(l) == FULL]
    worlds = sorted({world_of(l["number"]) for l in levels})
    intro = introductions(levels)
    firsts = {what: first_levels(levels, f) for what, f in KINDS.items() if what != "pairing"}
    lines = [
        "## Worlds: shapes and mechanics",
        "",
        f"{len(levels)} levels, {len(by_shape)} board shapes (a shape and its mirror image count once), "
        f"{len(full)} levels ({100 * len(full) / max(1, len(levels)):.0f} %) on the full 8 × 8 square. "
        "A shape is named as the designer's table names it (tools/levels/board.py), else by the first level "
        "drawn on it. Mechanics are named as `playtest --check`'s variety check names them: obstacle kinds "
        "(ice, chain, lock, floor, stone, marker), bomb candies and items on the board, and target kinds; "
        "a variant is an obstacle's strength, a pairing two of these in one level (targets of a colour, "
        "an item or an obstacle pair with nothing: they name what the board already has). Each world's "
        "picture is every level's opening board as the game draws it (seed 1).",
        "",
        "Written from assets/levels by `python3 tools/levels/contact_sheet.py --game build/bonbon` "
        "(`--no-pictures` for the text alone); the report above, which keeps this section, by "
        "`SDL_AUDIODRIVER=dummy build/tools/playtest/playtest --levels all --seeds casual=400,20 --policy all "
        "--rescue both --jobs 5 --report docs/levels.md`.",
        "",
    ]
    for world in worlds:
        members = [l for l in levels if world_of(l["number"]) == world]
        numbers = [l["number"] for l in members]
        shapes = {}
        for l in members:
            shapes.setdefault(shape_of(l), []).append(l["number"])
        new_shapes = [s for s in shapes if min(by_shape[s]) >= min(numbers)]
        world_full = [n for n in numbers if n in full]
        lines += [
            f"### World {world} (levels {min(numbers)}–{max(numbers)})",
            "",
            f"{len(shapes)} shapes, {len(new_shapes)} of them new; the full square: "
            f"{len(world_full)} levels ({ranges(world_full) or 'none'}).",
            "",
            "| shape | levels | first used |",
            "|---|---|---|",
        ]
        for shape, uses in sorted(shapes.items(), key=lambda kv: kv[1][0]):
            first = min(by_shape[shape])
            lines.append(f"| {label[shape]} | {ranges(uses)} | {'**' + str(first) + '** (new)' if first in uses else first} |")
        lines += ["", "| mechanic | kind | first level in this world | first level overall |", "|---|---|---|---|"]
        for number, what, name in world_table(levels, world):
            overall = firsts[what][name]
            lines.append(f"| {name} | {what} | {number} | {'**' + str(overall) + '** (new)' if overall == number else overall} |")
        new_things = [f"{', '.join(things)} ({what}, {n})" for n, what, things in intro.get(world, [])
                      if what != "pairing"]
        lines += ["", "New to the game in this world: " + ("; ".join(new_things) or "no mechanic, variant or "
                                                             "target kind") + "."]
        new_pairs = [(n, things) for n, what, things in intro.get(world, []) if what == "pairing"]
        lines += ["", "New pairings (level: pairs first met together there): " +
                  ("; ".join(f"{n}: {', '.join(things)}" for n, things in new_pairs) or "none") + "."]
        if world in pictures:
            lines += ["", f"Opening boards, levels {min(numbers)}–{max(numbers)}:", "",
                      f"![Opening boards of world {world}]({pictures[world]})"]
        lines.append("")
    return "\n".join(lines)


BEGIN = "<!-- level-sheet: begin. Written by tools/levels/contact_sheet.py; edits here are lost -->"
END = "<!-- level-sheet: end -->"


def replace_section(document, section):
    """The document with its marked section replaced by `section` (appended when absent);
    the text outside the markers is kept byte for byte."""
    block = f"{BEGIN}\n{section.rstrip()}\n{END}\n"
    start, stop = document.find(BEGIN), document.find(END)
    if start < 0 or stop < start:
        return document.rstrip("\n") + ("\n\n" if document.strip() else "") + block
    return document[:start] + block + document[stop + len(END):].lstrip("\n")


if __name__ == "__main__":
    print(markdown(read_levels(os.path.join(HERE, "..", "..", "assets", "levels"))))
