#!/usr/bin/env python3
"""The first-cut tuner: a pass with no level to play asks the play-tester for nothing (an
empty --levels would have it play every level, and a run of only score-only levels crashed)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import tune  # noqa: E402


class PlayTest(unittest.TestCase):
    def test_no_levels_plays_nothing(self):
        # A play-tester that does not exist: running it at all would raise.
        self.assertEqual(tune.play("/nonexistent/playtest", "/nonexistent/root", [], 10, 1), {})


if __name__ == "__main__":
    unittest.main()
