#!/usr/bin/env python3
"""The level designer's generator on tiny designs: layers that would erase one another, or
lay nothing, are refused; layers cut apart with '-' are built as drawn."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import make_levels  # noqa: E402


def design(obstacles, shape="full", targets=""):
    return dict(number=50, shape=shape, obstacles=obstacles, targets=targets)


class LayersTest(unittest.TestCase):
    def test_refused_designs_name_the_layers(self):
        cases = [
            ("a marker layer under a floor layer", design("checker:m lower:3"), "lower:3 overwrites checker:m at (1, 0)"),
            ("bombs all under floors", design("bombs3:b corners3:3"), "corners3:3 overwrites bombs3:b at (5, 1)"),
            ("stones all on the comb's holes", design("lowdots:X", shape="comb"), "lowdots:X lays nothing"),
            ("the same layer twice", design("fourdots:x fourdots:x"), "overwrites fourdots:x"),
        ]
        for what, entry, says in cases:
            with self.subTest(what):
                with self.assertRaises(ValueError) as raised:
                    make_levels.build(entry, 20, 1000)
                self.assertIn(says, str(raised.exception))

    def test_cut_layers_keep_every_designed_cell(self):
        level = make_levels.build(design("lower-centre2:3 centre2:Z checker^-centre2:m", targets="13 16 14"), 20, 1000)
        tiles, stones = level["a"][:8], level["b"]
        self.assertEqual([tiles[3][c] for c in range(8)], [3, 3, 3, 1, 1, 3, 3, 3])
        self.assertEqual([stones[3][c] for c in range(8)], [0, 0, 0, 4, 4, 0, 0, 0])
        markers = sum(v == 30 for row in stones for v in row)
        self.assertEqual(markers, 11)
        # Targets 13, 14 and 16 ask for every marker, stone and floor cell the board carries.
        self.assertEqual(level["target_2"][12:16], [11, 4, 0, 30])


class TermsTest(unittest.TestCase):
    def test_new_terms_keep_the_drawn_layout(self):
        drawn = '{\n  "target": 6000,\n  "move": 34,\n  "a": [[1, 1]],\n  "target_2": [0, 10]\n}\n'
        self.assertEqual(make_levels.with_terms(drawn, 25, 2000),
                         '{\n  "target": 2000,\n  "move": 25,\n  "a": [[1, 1]],\n  "target_2": [0, 10]\n}\n')
        # The goal alone stays as drawn when only the moves change.
        self.assertIn('"target": 6000', make_levels.with_terms(drawn, 25))


if __name__ == "__main__":
    unittest.main()
