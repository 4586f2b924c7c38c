#!/usr/bin/env python3
"""The per-world level summary on tiny level files drawn as text: which boards are one
shape, what a cell or a stone counts as, where a thing is first met, and that rewriting
the summary's section of a report keeps the rest of the file."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import level_summary as ls  # noqa: E402


def level_file(directory, number, board, stones=None, targets=None, refill=None):
    """Writes level `number`: `board` drawn top row first, one character a cell:
    '.' none, '#' plain, 'i' ice, 'c' chain, 'l' lock, 'b' bomb candy, '3' a floor of three
    layers, 'g' item 7; `stones` the same size, digits a stone's hits, 'm' a marker."""
    code = {".": 0, "#": 1, "i": -1, "c": -2, "l": -3, "b": 10, "3": 3, "g": 7}
    rows = [line.split() for line in board.strip().splitlines()]
    tiles = [[code[ch] for ch in row] for row in reversed(rows)]
    stone_rows = [[0] * 8 for _ in range(8)]
    if stones:
        drawn = [line.split() for line in stones.strip().splitlines()]
        stone_rows = [[30 if ch == "m" else int(ch) if ch.isdigit() else 0 for ch in row] for row in reversed(drawn)]
    tiles += refill or [[1] * 8 for _ in range(8)]
    counts = [0] * 22
    for kind, count in (targets or {}).items():
        counts[kind - 1] = count
    with open(os.path.join(directory, f"{number}.json"), "w") as f:
        json.dump({"target": 1000, "gap": 0, "move": 20, "a": tiles, "target_2": counts, "b": stone_rows}, f)


FULL = "\n".join(["# # # # # # # #"] * 8)
# A notch in the top left corner; its mirror image has it top right; flipped upside down
# it has it bottom left, which is another shape.
NOTCH_LEFT = "\n".join([". . # # # # # #"] + ["# # # # # # # #"] * 7)
NOTCH_RIGHT = "\n".join(["# # # # # # . ."] + ["# # # # # # # #"] * 7)
NOTCH_LOW = "\n".join(["# # # # # # # #"] * 7 + [". . # # # # # #"])


class Fixture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, number, board, **kw):
        level_file(self.dir.name, number, board, **kw)

    def levels(self):
        return ls.read_levels(self.dir.name)


class ShapeTest(Fixture):
    def test_mirror_images_are_one_shape_and_flips_are_not(self):
        self.write(5, NOTCH_LEFT)
        self.write(6, NOTCH_RIGHT)
        self.write(7, NOTCH_LOW)
        # Obstacles and stones do not change a shape: a cell is a cell.
        self.write(8, NOTCH_RIGHT.replace("# # # # # # . .", "i c l b 3 # . ."), stones=FULL.replace("#", "1"))
        self.write(9, FULL)
        shapes = {l["number"]: ls.shape_of(l) for l in self.levels()}
        self.assertEqual(shapes[5], shapes[6])
        self.assertEqual(shapes[6], shapes[8])
        self.assertNotEqual(shapes[5], shapes[7])
        self.assertEqual(shapes[9], ls.FULL)
        self.assertEqual(bin(shapes[5]).count("1"), 62)

    def test_summary_counts_shapes_and_full_squares(self):
        for number, board in ((1, FULL), (2, NOTCH_LEFT), (3, NOTCH_RIGHT), (49, NOTCH_LOW), (50, FULL)):
            self.write(number, board)
        text = ls.markdown(self.levels(), names={})
        self.assertIn("5 levels, 3 board shapes", text)
        self.assertIn("2 levels (40 %) on the full 8 × 8 square", text)
        self.assertIn("| drawn for level 2 | 2–3 | **2** (new) |", text)
        self.assertIn("| drawn for level 1 | 50 | 1 |", text)


class MechanicsTest(Fixture):
    def test_what_each_cell_and_stone_counts_as(self):
        bottom_row_board = lambda row: "\n".join(["# # # # # # # #"] * 7 + [row])  # noqa: E731
        cases = [
            ("plain cells only", FULL, None, None, set()),
            ("ice, chain, lock", bottom_row_board("i c l # # # # #"), None, None, {"ice", "chain", "lock"}),
            ("bomb candy and floor", bottom_row_board("b 3 # # # # # #"), None, None, {"bomb", "floor"}),
            ("an item on the board", bottom_row_board("g # # # # # # #"), None, None, {"item 7"}),
            ("stones and a marker", FULL, bottom_row_board("2 m 0 0 0 0 0 0"), None, {"stone", "marker"}),
            # No cell, no stone: a stone counter over a hole is never met.
            ("stone over a hole", bottom_row_board(". # # # # # # #"), bottom_row_board("3 0 0 0 0 0 0 0"), None, set()),
            # Items come in from the refill rows; floors there are never seen.
            ("item in the refill", FULL, None, [[7] + [1] * 7] + [[3] * 8] * 7, {"item 7"}),
        ]
        for number, (what, board, stones, refill, expected) in enumerate(cases, start=5):
            with self.subTest(what):
                self.write(number, board, stones=stones, refill=refill)
                level = [l for l in self.levels() if l["number"] == number][0]
                self.assertEqual(ls.mechanics(level), expected)

    def test_the_first_levels_cell_values_are_colours_not_floors(self):
        self.write(3, FULL.replace("#", "3"))
        self.write(5, FULL.replace("#", "3"))
        first, fifth = self.levels()
        self.assertEqual(ls.mechanics(first), set())
        self.assertEqual(ls.shape_of(first), ls.FULL)
        self.assertEqual(ls.mechanics(fifth), {"floor"})

    def test_variants_name_strengths(self):
        self.write(5, FULL.replace("# # #", "3 l #", 1), stones=FULL.replace("#", "0").replace("0", "4", 1))
        self.assertEqual(ls.variants(self.levels()[0]), {"floor 3 layers", "lock -3", "stone 4 hits"})


class IntroductionTest(Fixture):
    def test_first_levels_overall_and_per_world(self):
        ice = "\n".join(["# # # # # # # #"] * 7 + ["i i # # # # # #"])
        ice_chain = "\n".join(["# # # # # # # #"] * 7 + ["i c # # # # # #"])
        self.write(5, FULL, targets={1: 10})
        self.write(6, ice, targets={15: 2})
        self.write(7, ice_chain, targets={15: 1, 9: 2, 2: 5})
        self.write(49, ice, targets={1: 10})
        self.write(50, ice_chain, targets={10: 3})
        levels = self.levels()
        intro = ls.introductions(levels)
        self.assertEqual(intro[0], [
            (5, "target", ["colour 1"]),
            (6, "mechanic", ["ice"]),
            (6, "target", ["ice"]),
            (7, "mechanic", ["chain"]),
            (7, "target", ["colour 2", "row eliminators"]),
            # Colour and obstacle targets pair with nothing; a special's target does.
            (7, "pairing", ["chain + ice", "chain + target row eliminators", "ice + target row eliminators"]),
        ])
        self.assertEqual(intro[1], [
            (50, "target", ["column eliminators"]),
            (50, "pairing", ["chain + target column eliminators", "ice + target column eliminators"]),
        ])
        # The world's own firsts, whether or not they are new to the game.
        self.assertEqual(ls.world_table(levels, 1), [
            (49, "mechanic", "ice"), (49, "target", "colour 1"),
            (50, "mechanic", "chain"), (50, "target", "column eliminators"),
        ])
        text = ls.markdown(levels, names={})
        self.assertIn("| ice | mechanic | 49 | 6 |", text)
        self.assertIn("| column eliminators | target | 50 | **50** (new) |", text)

    def test_ranges(self):
        for numbers, text in (([], ""), ([4], "4"), ([1, 2, 3, 7, 9, 10], "1–3, 7, 9–10"), ([3, 1, 2], "1–3")):
            with self.subTest(numbers=numbers):
                self.assertEqual(ls.ranges(numbers), text)


class SectionTest(unittest.TestCase):
    def test_the_section_replaces_only_itself(self):
        report = "# Report\n\nfigures\n"
        once = ls.replace_section(report, "## Worlds\nfirst\n")
        self.assertTrue(once.startswith(report))
        self.assertIn(ls.BEGIN + "\n## Worlds\nfirst\n" + ls.END, once)
        twice = ls.replace_section(once, "## Worlds\nsecond\n")
        self.assertEqual(twice, once.replace("first", "second"))
        self.assertEqual(ls.replace_section(twice, "## Worlds\nsecond\n"), twice)
        # Text after the section, as a report writer might put it, stays where it was.
        framed = "head\n" + ls.BEGIN + "\nold\n" + ls.END + "\ntail\n"
        self.assertEqual(ls.replace_section(framed, "new"), "head\n" + ls.BEGIN + "\nnew\n" + ls.END + "\ntail\n")
        self.assertEqual(ls.replace_section("", "new"), ls.BEGIN + "\nnew\n" + ls.END + "\n")


if __name__ == "__main__":
    unittest.main()
