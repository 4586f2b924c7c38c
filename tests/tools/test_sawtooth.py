#!/usr/bin/env python3
"""The saw-tooth tuner on small made-up worlds: the rates it reads off the open games, the
limits it picks, and its copy of the curve's rules on the cases the curve check's own tests
use."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import sawtooth  # noqa: E402


def level(number, won_at):
    return sawtooth.Level(number, won_at)


def spread(number, low, high, lost=0):
    """A level whose games are won once at each move from low to high, then `lost` losses."""
    return level(number, list(range(low, high + 1)) + [None] * lost)


class RatesTest(unittest.TestCase):
    def test_a_limit_wins_the_games_won_within_it_and_the_rescue_five_more(self):
        lv = level(50, [3, 5, None, 10, 7, None, 99, 12])
        cases = [
            (2, False, 0 / 8), (3, False, 1 / 8), (5, False, 2 / 8), (9, False, 3 / 8), (12, False, 5 / 8),
            (2, True, 3 / 8),  # 7 moves: 3, 5, 7
            (5, True, 4 / 8),  # 10 moves
            (7, True, 5 / 8),  # 12 moves
            (94, True, 6 / 8),  # the 99th move is the open limit's last
            (99, False, 6 / 8),
        ]
        for moves, rescue, rate in cases:
            with self.subTest(moves=moves, rescue=rescue):
                self.assertAlmostEqual(lv.rate(moves, rescue), rate)


class ChooseTest(unittest.TestCase):
    def pick(self, levels, aims, opens_above=None):
        options = [sawtooth.choices(lv.number, lv, aim, 30, False) for lv, aim in zip(levels, aims)]
        picks, stuck = sawtooth.choose_world([lv.number for lv in levels], options, opens_above)
        return picks, stuck

    def test_a_climb_of_identical_levels_falls_level_by_level_then_a_relief(self):
        # 100 games won at moves 11..110 (those past 99 are lost): a limit of M moves wins
        # M - 10 of them without the rescue, M - 5 with it.
        levels = [spread(n, 11, 110) for n in range(49, 57)]
        aims = [0.85, 0.75, 0.65, 0.55, 0.85, 0.75, 0.65, 0.50]
        picks, stuck = self.pick(levels, aims)
        self.assertIsNone(stuck)
        with_rescue = [round(100 * p.rates[1]) for p in picks]
        self.assertEqual(with_rescue, [85, 75, 65, 55, 85, 75, 65, 50])
        self.assertEqual([p.moves for p in picks], [90, 80, 70, 60, 90, 80, 70, 55])
        rates = {(lv.number, r): p.rates[r] for lv, p in zip(levels, picks) for r in (False, True)}
        self.assertEqual(sawtooth.curve_faults(rates, 100), [])

    def test_aims_that_break_the_rules_are_bent_to_keep_them(self):
        # Aims with no relief and a flat pair: the picks still climb and relieve.
        levels = [spread(n, 11, 110) for n in range(49, 56)]
        aims = [0.8, 0.8, 0.7, 0.6, 0.6, 0.5, 0.4]
        picks, stuck = self.pick(levels, aims)
        self.assertIsNone(stuck)
        rates = {(lv.number, r): p.rates[r] for lv, p in zip(levels, picks) for r in (False, True)}
        self.assertEqual(sawtooth.curve_faults(rates, 100), [])

    def test_a_world_opens_above_the_last_one_end(self):
        levels = [spread(n, 11, 110) for n in range(49, 53)]
        picks, _ = self.pick(levels, [0.3, 0.25, 0.2, 0.18], opens_above=(0.5, 0.6))
        self.assertGreater(picks[0].rates[1], 0.6)
        self.assertGreater(picks[0].rates[0], 0.5)

    def test_levels_no_limit_can_tune_are_named(self):
        cases = [
            ("won every time within 5 moves", [level(50, [1] * 100)] + [spread(n, 11, 110) for n in (51, 52)]),
            ("never won with 99 moves", [spread(50, 11, 110), level(51, [None] * 100), spread(52, 11, 110)]),
        ]
        for what, levels in cases:
            with self.subTest(what):
                options = [sawtooth.choices(lv.number, lv, 0.5, 30, False) for lv in levels]
                self.assertEqual([bool(o) for o in options], [lv.number != (50 if "every" in what else 51)
                                                              for lv in levels])

    def test_a_world_with_no_curve_says_where_it_stops(self):
        # Three levels won the same whatever the limit: no climb can be made of them.
        levels = [level(n, [20] * 50 + [None] * 50) for n in (49, 50, 51)]
        picks, stuck = self.pick(levels, [0.6, 0.5, 0.4])
        self.assertIsNone(picks)
        self.assertEqual(stuck, 1)

    def test_a_hand_drawn_level_keeps_its_limit_unless_the_curve_cannot(self):
        levels = [spread(n, 11, 110) for n in (9, 10, 11, 12)]
        options = [sawtooth.choices(9, levels[0], 0.7, 61, True)] + [
            sawtooth.choices(lv.number, lv, aim, 30, False) for lv, aim in zip(levels[1:], (0.6, 0.5, 0.4))]
        picks, _ = sawtooth.choose_world([9, 10, 11, 12], options)
        self.assertEqual(picks[0].moves, 61)
        # Level 10 must fall below level 9, which its own aim would not.
        options = [sawtooth.choices(9, levels[0], 0.7, 51, True)] + [
            sawtooth.choices(lv.number, lv, aim, 30, False) for lv, aim in zip(levels[1:], (0.7, 0.5, 0.4))]
        picks, _ = sawtooth.choose_world([9, 10, 11, 12], options)
        self.assertEqual(picks[0].moves, 51)
        self.assertLess(picks[1].rates[1], picks[0].rates[1])


class RulesTest(unittest.TestCase):
    """The cases of the curve check's own test, on both settings at once."""

    def faults(self, rates, runs=1000):
        both = {}
        for n, r in rates.items():
            both[(n, True)] = r
            both[(n, False)] = r
        return sawtooth.curve_faults(both, runs)

    def test_each_rule(self):
        cases = [
            ("a sound opening", {1: 0.99, 2: 0.97, 9: 0.8, 10: 0.7, 11: 0.5}, None),
            ("a gentle level too hard", {3: 0.9}, "level 3 below 95 %"),
            ("an unfair level", {20: 0.1}, "level 20 below 15 %"),
            ("always won after 8", {9: 1.0}, "level 9 won every time"),
            ("always won early is fine", {8: 1.0}, None),
            ("a saw-tooth", {49: 0.9, 50: 0.8, 51: 0.7, 52: 0.9, 53: 0.8, 54: 0.7, 55: 0.6, 56: 0.75}, None),
            ("a relief too small", {20: 0.8, 21: 0.6, 22: 0.7}, "level 22 neither harder nor a relief"),
            ("a level as hard as the one before", {20: 0.8, 21: 0.6, 22: 0.6}, "level 22 neither"),
            ("a climb too short", {49: 0.9, 50: 0.8, 51: 0.95}, "levels 49 to 50 climb over 2"),
            ("a climb too long", {n: 0.9 - 0.05 * (n - 49) for n in range(49, 56)} | {56: 0.9},
             "levels 49 to 55 climb over 7"),
            ("a world's last climb ends with it", {94: 0.3, 95: 0.6, 96: 0.5}, "levels 95 to 96 climb over 2"),
            ("a climb with a level missing is not measured", {49: 0.9, 51: 0.8, 52: 0.98}, None),
            ("the first climb starts after the gentle levels", {8: 0.99, 9: 0.8, 10: 0.95},
             "levels 9 to 9 climb over 1"),
            ("a world ends easy", {1: 0.99, 48: 0.99}, "world ending at 48"),
            ("a world opens hard", {48: 0.3, 49: 0.2}, "world opening at 49"),
            ("no relief across a world's border is asked", {47: 0.5, 48: 0.4, 49: 0.6}, None),
        ]
        for what, rates, fault in cases:
            with self.subTest(what):
                got = self.faults(rates)
                if fault is None:
                    self.assertEqual(got, [])
                else:
                    self.assertTrue(any(fault in f for f in got), got)

    def test_without_the_rescue_a_hard_level_is_no_fault(self):
        self.assertEqual(sawtooth.curve_faults({(20, False): 0.1}, 1000), [])


if __name__ == "__main__":
    unittest.main()
