"""Board shapes, obstacle patterns and the settle checks of the level designer.

A board is 8 rows by 8 columns, row 0 at the bottom. Shapes and patterns are drawn as text
with the top row first, the way the board looks on screen: '#' a cell, '.' no cell.
"""
import finales

SHAPES_TEXT = {
    "full": """
        ########
        ########
        ########
        ########
        ########
        ########
        ########
        ########""",
    "corners": """
        .######.
        ########
        ########
        ########
        ########
        ########
        ########
        .######.""",
    "octagon": """
        ..####..
        .######.
        ########
        ########
        ########
        ########
        .######.
        ..####..""",
    "narrow6": """
        .######.
        .######.
        .######.
        .######.
        .######.
        .######.
        .######.
        .######.""",
    "narrow7": """
        #######.
        #######.
        #######.
        #######.
        #######.
        #######.
        #######.
        #######.""",
    "narrow5": """
        #####...
        #####...
        #####...
        #####...
        #####...
        #####...
        #####...
        #####...""",
    "short6": """
        ........
        ........
        ########
        ########
        ########
        ########
        ########
        ########""",
    "ring": """
        ########
        ########
        ########
        ###..###
        ###..###
        ########
        ########
        ########""",
    "cross": """
        ..####..
        ..####..
        ########
        ########
        ########
        ########
        ..####..
        ..####..""",
    "hourglass": """
        ########
        .######.
        ..####..
        ...##...
        ...##...
        ..####..
        .######.
        ########""",
    "twin": """
        ###..###
        ###..###
        ###..###
        ###..###
        ###..###
        ###..###
        ###..###
        ###..###""",
    "bridge": """
        ########
        ########
        ########
        ..####..
        ..####..
        ########
        ########
        ########""",
    "stairs": """
        ######..
        ######..
        #######.
        #######.
        ########
        ########
        ########
        ########""",
    "stairs_left": """
        ..######
        ..######
        .#######
        .#######
        ########
        ########
        ########
        ########""",
    "vase": """
        ..####..
        .######.
        .######.
        ########
        ########
        .######.
        .######.
        ..####..""",
    "heart": """
        .##..##.
        ########
        ########
        ########
        ########
        .######.
        ..####..
        ...##...""",
    "arch": """
        ########
        ########
        ########
        ########
        ########
        ###..###
        ###..###
        ###..###""",
    "tee": """
        ########
        ########
        ########
        .######.
        ..####..
        ..####..
        ..####..
        ..####..""",
    "cup": """
        ##....##
        ##....##
        ########
        ########
        ########
        ########
        ########
        ########""",
    "window": """
        ########
        ########
        ##.##.##
        ########
        ########
        ##.##.##
        ########
        ########""",
    "comb": """
        ########
        ########
        ########
        ########
        ########
        #.#..#.#
        ########
        ########""",
    "wedge": """
        #.......
        ##......
        ###.....
        ####....
        #####...
        ######..
        #######.
        ########""",
    "zigzag": """
        ####....
        ####....
        ######..
        ..######
        ..######
        ######..
        ######..
        ########""",
    "diamond": """
        ...##...
        ..####..
        .######.
        ########
        ########
        .######.
        ..####..
        ...##...""",
    "pillars": """
        ########
        ########
        ########
        #.####.#
        #.####.#
        #.####.#
        ########
        ########""",
    "lshape": """
        ####....
        ####....
        ####....
        ####....
        ########
        ########
        ########
        ########""",
    # Boards of the later redesign: holes, islands, split boards, diagonals, cut corners.
    "short7": """
        ........
        ########
        ########
        ########
        ########
        ########
        ########
        ########""",
    "square7": """
        ........
        #######.
        #######.
        #######.
        #######.
        #######.
        #######.
        #######.""",
    "square6": """
        ........
        ........
        .######.
        .######.
        .######.
        .######.
        .######.
        .######.""",
    "wide6x7": """
        ........
        .######.
        .######.
        .######.
        .######.
        .######.
        .######.
        .######.""",
    "band4": """
        ...#####
        ..######
        .#######
        ########
        ########
        #######.
        ######..
        #####...""",
    "band5": """
        ..######
        .#######
        ########
        ########
        ########
        ########
        #######.
        ######..""",
    "hole2_low": """
        ########
        ########
        ########
        ########
        ##..####
        ##..####
        ########
        ########""",
    "hole2_high": """
        ########
        #..#####
        #..#####
        ########
        ########
        ########
        ########
        ########""",
    "hole3": """
        ########
        ########
        ###...##
        ###...##
        ###...##
        ########
        ########
        ########""",
    "frame": """
        ########
        ########
        ##....##
        ##....##
        ##....##
        ##....##
        ########
        ########""",
    "island": """
        ########
        ########
        ##....##
        ##.##.##
        ##.##.##
        ##....##
        ########
        ########""",
    "twoholes": """
        ########
        ########
        #####..#
        #####..#
        #..#####
        #..#####
        ########
        ########""",
    "diagholes": """
        ########
        ########
        ######.#
        ########
        ####.###
        ########
        ##.#####
        ########""",
    "notch3": """
        ...#####
        ...#####
        ...#####
        ########
        ########
        ########
        ########
        ########""",
    "notch2": """
        ..######
        ..######
        ########
        ########
        ########
        ########
        ########
        ########""",
    "notchlow": """
        ########
        ########
        ########
        ########
        ########
        ########
        ######..
        ######..""",
    "bothnotch": """
        ..######
        ..######
        ########
        ########
        ########
        ########
        ######..
        ######..""",
    "ushape": """
        ###..###
        ###..###
        ###..###
        ###..###
        ###..###
        ########
        ########
        ########""",
    "ushape_wide": """
        ##....##
        ##....##
        ##....##
        ##....##
        ########
        ########
        ########
        ########""",
    "hshape": """
        ###..###
        ###..###
        ###..###
        ########
        ########
        ###..###
        ###..###
        ###..###""",
    "split_col": """
        ########
        ########
        ########
        ##......
        ##......
        ########
        ########
        ########""",
    "split_mid": """
        ########
        ########
        ########
        ...##...
        ...##...
        ########
        ########
        ########""",
    "split_two": """
        ########
        ########
        ########
        .#....#.
        .#....#.
        ########
        ########
        ########""",
    "split_high": """
        ########
        ......##
        ......##
        ......##
        ########
        ########
        ########
        ########""",
    "columns3": """
        ##.##.##
        ##.##.##
        ##.##.##
        ##.##.##
        ##.##.##
        ##.##.##
        ########
        ########""",
    "columns_low": """
        ########
        ########
        ##.##.##
        ##.##.##
        ##.##.##
        ##.##.##
        ##.##.##
        ##.##.##""",
    "pyramid": """
        ...##...
        ..####..
        .######.
        ########
        ########
        ########
        ########
        ########""",
    "bowl": """
        ########
        ########
        ########
        ########
        ########
        ########
        .######.
        ..####..""",
    "tower": """
        ..####..
        ..####..
        ..####..
        ..####..
        ..####..
        ########
        ########
        ########""",
    "tee_low": """
        ########
        ...##...
        ...##...
        ...##...
        ...##...
        ########
        ########
        ########""",
    "arrow": """
        ########
        ########
        .######.
        ..####..
        ..####..
        .######.
        ########
        ########""",
    "step3": """
        .#####..
        .#####..
        ######..
        ######..
        ########
        ########
        ########
        ########""",
    "slant": """
        ...#####
        ...#####
        ..#####.
        ..#####.
        .#####..
        .#####..
        #####...
        #####...""",
    "slant_wide": """
        ...#####
        ..######
        ..#####.
        .######.
        .######.
        ######..
        ######..
        ######..""",
    "zig2": """
        ..######
        ..######
        ######..
        ######..
        ..######
        ..######
        ######..
        ######..""",
    "gate": """
        ########
        ########
        ########
        ########
        ##....##
        ##....##
        ##....##
        ########""",
    "ring2": """
        ########
        ########
        ########
        #..##..#
        #..##..#
        ########
        ########
        ########""",
    "moat": """
        ########
        ########
        ########
        #......#
        ########
        ########
        ########
        ########""",
    "moat_gap": """
        ########
        ########
        ########
        ########
        #......#
        ########
        ########
        ########""",
    "chevron": """
        ########
        ########
        ########
        ########
        ########
        ########
        .######.
        ########""",
    "e_shape": """
        ########
        ########
        ###.....
        ########
        ########
        ###.....
        ########
        ########""",
    "f_shape": """
        ###.....
        ########
        ########
        ###.....
        ########
        ###.....
        ###.....
        ###.....""",
    "crosshole": """
        ########
        ########
        ########
        .##..##.
        .##..##.
        ########
        ########
        ########""",
    "side_bays": """
        ########
        ########
        .######.
        .######.
        .######.
        .######.
        ########
        ########""",
    "staircase_down": """
        ####....
        #####...
        ######..
        #######.
        ########
        ########
        ########
        ########""",
    "wedge_wide": """
        ########
        ########
        ########
        #######.
        ######..
        #####...
        ####....
        ###.....""",
}

PATTERNS_TEXT = {
    "items2": """
        ..#..#..
        ........
        ........
        ........
        ........
        ........
        ........
        ........""",
    "bombs2": """
        ........
        ........
        ..#..#..
        ........
        ........
        ........
        ........
        ........""",
    "bombs3": """
        ........
        ....#...
        .#....#.
        ........
        ........
        ........
        ........
        ........""",
    "itemsides": """
        .#....#.
        ........
        ........
        ........
        ........
        ........
        ........
        ........""",
    "items3": """
        .#..#.#.
        ........
        ........
        ........
        ........
        ........
        ........
        ........""",
    "centre2": """
        ........
        ........
        ........
        ...##...
        ...##...
        ........
        ........
        ........""",
    "centre4": """
        ........
        ........
        ..####..
        ..####..
        ..####..
        ..####..
        ........
        ........""",
    "ring4": """
        ........
        ........
        ..####..
        ..#..#..
        ..#..#..
        ..####..
        ........
        ........""",
    "ring6": """
        ........
        .######.
        .#....#.
        .#....#.
        .#....#.
        .#....#.
        .######.
        ........""",
    "border": """
        ########
        #......#
        #......#
        #......#
        #......#
        #......#
        #......#
        ########""",
    "bottom2": """
        ........
        ........
        ........
        ........
        ........
        ........
        ########
        ########""",
    "bottom3": """
        ........
        ........
        ........
        ........
        ........
        ########
        ########
        ########""",
    "top2": """
        ########
        ########
        ........
        ........
        ........
        ........
        ........
        ........""",
    "middle2": """
        ........
        ........
        ........
        ########
        ########
        ........
        ........
        ........""",
    "sides": """
        ##....##
        ##....##
        ##....##
        ##....##
        ##....##
        ##....##
        ##....##
        ##....##""",
    "columns": """
        .#..#..#
        .#..#..#
        .#..#..#
        .#..#..#
        .#..#..#
        .#..#..#
        .#..#..#
        .#..#..#""",
    "checker": """
        ........
        .#.#.#.#
        #.#.#.#.
        .#.#.#.#
        #.#.#.#.
        .#.#.#.#
        #.#.#.#.
        ........""",
    "xcross": """
        #......#
        .#....#.
        ..#..#..
        ...##...
        ...##...
        ..#..#..
        .#....#.
        #......#""",
    "plus": """
        ...##...
        ...##...
        ...##...
        ########
        ########
        ...##...
        ...##...
        ...##...""",
    # Floors that leave a plain cross, where the hint finds moves on every opening board.
    "corners3": """
        ###..###
        ###..###
        ###..###
        ........
        ........
        ###..###
        ###..###
        ###..###""",
    "corners2": """
        ##....##
        ##....##
        ........
        ........
        ........
        ........
        ##....##
        ##....##""",
    "dots": """
        ........
        .#....#.
        ........
        ...##...
        ...##...
        ........
        .#....#.
        ........""",
    "diamond": """
        ........
        ...##...
        ..#..#..
        .#....#.
        .#....#.
        ..#..#..
        ...##...
        ........""",
    "row3": """
        ........
        ........
        ........
        ........
        ########
        ........
        ........
        ........""",
    "lowdots": """
        ........
        ........
        ........
        ........
        ........
        .#.##.#.
        ........
        ........""",
    "pairs": """
        ........
        ........
        .##..##.
        ........
        ........
        .##..##.
        ........
        ........""",
    "stripes": """
        ........
        ########
        ........
        ........
        ########
        ........
        ........
        ........""",
    "left": """
        ###.....
        ###.....
        ###.....
        ###.....
        ###.....
        ###.....
        ###.....
        ###.....""",
    "upper": """
        ########
        ########
        ########
        ########
        ........
        ........
        ........
        ........""",
    "lower": """
        ........
        ........
        ........
        ........
        ########
        ########
        ########
        ########""",
    "all": """
        ########
        ########
        ########
        ########
        ########
        ########
        ########
        ########""",
    "triangle": """
        ........
        ........
        ...##...
        ..####..
        .######.
        ########
        ........
        ........""",
    "fourdots": """
        ........
        ........
        ..#..#..
        ........
        ........
        ..#..#..
        ........
        ........""",
    "sixdots": """
        ........
        .#.##.#.
        ........
        ........
        ........
        ........
        .#.##.#.
        ........""",
    "spine": """
        ...##...
        ...##...
        ...##...
        ...##...
        ...##...
        ...##...
        ...##...
        ...##...""",
}


def parse(text):
    """Text drawn top row first -> grid[row][column] of bools with row 0 at the bottom."""
    lines = [line.strip() for line in text.strip("\n").splitlines() if line.strip()]
    assert len(lines) == 8 and all(len(line) == 8 for line in lines), text
    return [[ch == "#" for ch in line] for line in reversed(lines)]


SHAPES = {name: parse(text) for name, text in SHAPES_TEXT.items()}
PATTERNS = {name: parse(text) for name, text in PATTERNS_TEXT.items()}

# The finales are drawn whole (finales.py): a shape each and a pattern for each kind on it.
for _name, _text in finales.FINALES_TEXT.items():
    _shape, _kinds = finales.layers(_text)
    SHAPES[_name] = parse(_shape)
    PATTERNS.update({f"{_name}.{kind}": parse(drawing) for kind, drawing in _kinds.items()})


def mirrored(grid):
    return [list(reversed(row)) for row in grid]


def lookup(table, name):
    """A named grid; a trailing '~' mirrors it left to right, a trailing '^' keeps only its
    upper four rows and a trailing '_' its lower four; 'a-b' is a without the cells of b."""
    if "-" in name:
        first, *rest = name.split("-")
        grid = [list(row) for row in lookup(table, first)]
        for other in rest:
            cut = lookup(table, other)
            grid = [[cell and not cut[r][c] for c, cell in enumerate(row)] for r, row in enumerate(grid)]
        return grid
    if name.endswith("^") or name.endswith("_"):
        keep = range(4, 8) if name.endswith("^") else range(0, 4)
        grid = lookup(table, name[:-1])
        return [[cell if r in keep else False for cell in row] for r, row in enumerate(grid)]
    if name.endswith("~"):
        return mirrored(table[name[:-1]])
    return table[name]


# ---------------------------------------------------------------- settle checks
# These follow the refill rules of the game: pieces fall, slide down-left or down-right
# past blockers and hop over gaps at least two cells wide; the spawn rows refill themselves.

EMPTY, NONE, STONE, FIXED, PIECE = -1, 0, -2, -3, 1


def _wide_gap(state, g, k):
    if state[g][k] != NONE:
        return False
    if k != 0 and state[g][k - 1] == NONE:
        return True
    return k != 7 and state[g][k + 1] == NONE


def _slide_ok(state, tiles, r, k, side):
    x = state[r][side]
    if x in (STONE, NONE) or tiles[r][side] <= 0:
        return True
    if x != EMPTY:
        return False
    if r >= 7:
        return False
    return any(state[rr][k] == STONE for rr in range(r + 1, 8))


def settle(tiles, stones):
    """Fills an empty board from the spawn rows as the refill would.

    tiles: 16 x 8 tile values; stones: 8 x 8 stone counters (values 1..29 are stones).
    Returns the 16 x 8 state afterwards: EMPTY marks a cell that no piece reached."""
    state = [[NONE] * 8 for _ in range(16)]
    for r in range(16):
        for c in range(8):
            t = tiles[r][c]
            if t == 0:
                continue
            if r < 8 and 0 < stones[r][c] < 30:
                state[r][c] = STONE
            elif t < 0:
                state[r][c] = FIXED
            elif r >= 8:
                state[r][c] = PIECE
            else:
                state[r][c] = EMPTY
    for _ in range(200):
        moved_any = False
        for r in range(8, 16):
            for c in range(8):
                if state[r][c] == EMPTY:
                    state[r][c] = PIECE
        while True:
            moved = False
            for r in range(1, 16):
                for k in range(8):
                    if state[r][k] != PIECE or tiles[r][k] <= 0:
                        continue
                    dest = None
                    if state[r - 1][k] == EMPTY:
                        dest = (r - 1, k)
                    elif r != 15 and k != 7 and state[r - 1][k + 1] == EMPTY and _slide_ok(state, tiles, r, k, k + 1):
                        dest = (r - 1, k + 1)
                    elif r != 15 and k != 0 and state[r - 1][k - 1] == EMPTY and _slide_ok(state, tiles, r, k, k - 1):
                        dest = (r - 1, k - 1)
                    elif state[r - 1][k] == NONE and _wide_gap(state, r - 1, k):
                        for t in range(r - 2, -1, -1):
                            if state[t][k] == EMPTY and _wide_gap(state, t + 1, k):
                                dest = (t, k)
                                break
                    if dest:
                        state[dest[0]][dest[1]] = PIECE
                        state[r][k] = EMPTY
                        moved = True
            if not moved:
                break
            moved_any = True
        if not moved_any:
            break
    return state


def walled_in(tiles, stones):
    """Visible cells that no refill reaches, with the obstacles in place and with all broken."""
    faults = []
    broken_tiles = [[1 if v != 0 else 0 for v in row] for row in tiles]
    no_stones = [[0] * 8 for _ in range(8)]
    for label, t, s in (("as drawn", tiles, stones), ("obstacles broken", broken_tiles, no_stones)):
        state = settle(t, s)
        for r in range(8):
            for c in range(8):
                if state[r][c] == EMPTY:
                    faults.append(f"cell ({r}, {c}) is never refilled ({label})")
    return faults


def item_paths(tiles):
    """Columns where an item could stop above a hole and never reach row 0."""
    faults = []
    for c in range(8):
        cells = [r for r in range(8) if tiles[r][c] != 0]
        if not cells:
            continue
        if cells[0] != 0:
            faults.append(f"column {c} has no cell in row 0 for items to reach")
        for r in range(1, 8):
            if tiles[r][c] != 0 and tiles[r - 1][c] == 0:
                # A hole under a cell: items hop only gaps two cells wide.
                left = c > 0 and tiles[r - 1][c - 1] == 0
                right = c < 7 and tiles[r - 1][c + 1] == 0
                if not (left or right) or all(tiles[g][c] == 0 for g in range(r)):
                    faults.append(f"an item in column {c} stops above the hole at row {r - 1}")
    return faults
