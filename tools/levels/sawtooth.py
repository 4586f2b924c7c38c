#!/usr/bin/env python3
"""Sets every level's move limit so that the casual player's win rates follow the saw-tooth.

    python3 tools/levels/sawtooth.py --playtest build/tools/playtest/playtest --assets build/assets
           [--seeds 400] [--first-seed 1] [--jobs 5] [--levels 1-192] [--cache FILE]
           [--gentle 10,11,25,...] [--verify] [--fresh 400] [--dry-run]

1. Measure: each level is played by the casual player with its score goal and an open move
   limit (99, the most a level file takes), without the rescue, one game a seed. A game's
   seed fixes both the board's and the player's draws, so on a limit of M moves the same game
   plays the same up to its M-th move: it is won exactly when the open game was won within M
   moves. The share of games won within M is the win rate without the rescue; with the
   rescue (five more moves, once) it is the share won within M + 5. Played for real, about
   one game in a thousand ends otherwise: the limited game's last move settles before the
   end is judged where the open game's player already swipes again, the offer of the rescue
   lets the board come to rest before the sixth-last move, and a game's course can depend
   on the other games of its worker process (level 88, seed 313 plays otherwise alone than
   with a second game). The rules are kept with room for that. The measured games are
   kept in the cache (by the level file they were played on and the play-tester's build), so
   a second run plays only the levels whose layout or goal changed. A level won more often
   than its aim even on FEWEST_MOVES gets a higher goal instead (the least of GOAL_STEPS times its goal that
   brings it down to its aim there).
2. Choose: world by world, a dynamic programme over the levels and their candidate limits
   finds the limits whose rates keep every rule of the curve check (tools/playtest/
   CurveCheck.h) both with and without the rescue, as near the aims (design.aim, the rate
   with the rescue) as whole moves allow. Climbs are 3 to 6 levels, each level won less often
   than the one before by at least STEP, then a relief RELIEF above the climb's end; the
   first eight levels keep at least GENTLE; with the rescue no level falls below FEWEST; none
   after level 8 is won every time; each world opens easier than the last one ended and ends
   harder than it began; each finale is its world's hardest level with the rescue, and a
   level named by --gentle (one that brings a new thing) is won more often than its world's
   median aim. Levels 1 to 12 are drawn by hand: their limits stay as they are unless no
   curve can be had with them (a level won every time, say).
3. --verify plays the chosen terms for real at the same seeds, with and without the rescue,
   and prints every game whose end differs from the prediction and the rules the real rates
   break. --fresh N measures N further seeds the choice never saw and counts the rules the
   chosen terms break on them: what the curve's figures are worth on other games.

Writes tuning.json (levels 13 to 192); run make_levels.py afterwards. --dry-run writes
nothing. The report (docs/levels.md) judges the curve on the same seeds (1 to 400).
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

import design
import make_levels
from tune import parse_levels, scratch_root

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OPEN_MOVES = 99
RESCUE_MOVES = 5
FIRST_TUNED = 13
LEVELS_A_WORLD = 48
GENTLE_LEVELS = 8
# The curve check's thresholds (tools/playtest/CurveCheck.cpp) with room for the few games
# the model gets wrong (about one in a thousand, never more than four of a level's 400).
GENTLE = 0.95
FEWEST = 0.15
RELIEF = 0.15
SHORTEST_CLIMB, LONGEST_CLIMB = 3, 6
STEP = 0.01
ROOM = 0.01
# A level after the first eight is won at least this much less often than always.
NOT_ALWAYS = 0.01
# Fewer moves than this make a puzzle, not a level: a level won too often on them asks for
# a higher score instead.
FEWEST_MOVES = 8
GOAL_STEPS = (1.5, 2, 3, 4, 6)
# A level that brings a new thing is won this much more often than its world's median aim
# with the rescue, so the check's few games still show it among the easier half.
GENTLE_ROOM = 0.05
# A hand-drawn level keeps its limit unless no curve can be had with it.
HAND_DRAWN_CHANGE = 10.0


# ------------------------------------------------------------------ level files and plays
def level_text(n, moves, goal, tuning):
    """The file of level n on these terms."""
    if n < FIRST_TUNED:
        return make_levels.with_terms(open(os.path.join(make_levels.LEVEL_DIR, f"{n}.json")).read(), moves, goal)
    entry = next(e for e in design.LEVELS if e["number"] == n)
    return make_levels.dump(make_levels.build(entry, moves, goal))


def terms_of(n, tuning):
    if n < FIRST_TUNED:
        level = json.load(open(os.path.join(make_levels.LEVEL_DIR, f"{n}.json")))
        return level["move"], level["target"]
    t = tuning.get(str(n), {})
    return t.get("moves", make_levels.DEFAULT_MOVES), t.get("goal", make_levels.DEFAULT_GOAL)


def write_files(root, texts):
    for n, text in texts.items():
        with open(os.path.join(root, "res", "Level", f"{n}.json"), "w") as f:
            f.write(text)


def play(playtest, root, levels, seeds, first_seed, jobs, rescue):
    """{(level, seed): run} of the casual player."""
    cmd = [playtest, "--assets", root, "--levels", ",".join(map(str, sorted(levels))), "--seeds", str(seeds),
           "--first-seed", str(first_seed), "--policy", "casual", "--rescue", rescue, "--jobs", str(jobs), "--json"]
    out = subprocess.run(cmd, capture_output=True, text=True)
    text = out.stdout
    if "{" not in text:
        raise RuntimeError(f"playtest printed no figures: {out.stderr[-2000:]}")
    runs = {}
    for run in json.loads(text[text.index("{"):])["runs"]:
        runs[(run["level"], run["seed"], run["rescue"])] = run
    return runs


# ------------------------------------------------------------------ the model of a level
class Level:
    """The measured games of one level: the move at which each was won on the open limit
    (None: lost with every move it had, or to a bomb)."""

    def __init__(self, number, won_at):
        self.number = number
        self.won_at = won_at
        n = len(won_at)
        self.within = [0] * (OPEN_MOVES + 1)
        for w in won_at:
            if w is not None and w <= OPEN_MOVES:
                self.within[w] += 1
        for m in range(1, OPEN_MOVES + 1):
            self.within[m] += self.within[m - 1]
        self.games = n

    def rate(self, moves, rescue):
        m = min(OPEN_MOVES, moves + (RESCUE_MOVES if rescue else 0))
        return self.within[m] / self.games

    def wins(self, moves, rescue):
        return self.within[min(OPEN_MOVES, moves + (RESCUE_MOVES if rescue else 0))]


def level_ok(n, without, with_):
    """The rules on one level's own rates."""
    if n <= GENTLE_LEVELS:
        return without >= GENTLE + ROOM and with_ >= GENTLE + ROOM
    return with_ >= FEWEST + ROOM and with_ <= 1 - NOT_ALWAYS and without <= 1 - NOT_ALWAYS


def climbs(before, now):
    """Both settings' rates fall from `before` to `now`: a climb's next level."""
    return all(a <= b - STEP for b, a in zip(before, now))


def relieves(before, now):
    return all(a >= b + RELIEF + ROOM for b, a in zip(before, now))


class Choice:
    """A level's candidate limit: its rates without and with the rescue, and what it costs
    to be away from the aim (and, for a hand-drawn level, away from its own limit)."""

    def __init__(self, moves, without, with_, cost):
        self.moves, self.rates, self.cost = moves, (without, with_), cost


def choices(number, level, aim, current, hand_drawn):
    out = []
    for m in range(FEWEST_MOVES, OPEN_MOVES - RESCUE_MOVES + 1):
        without, with_ = level.rate(m, False), level.rate(m, True)
        if not level_ok(number, without, with_):
            continue
        # The aim is the rate with the rescue; the other only breaks ties, as does the
        # current limit (a retune moves nothing it need not).
        cost = (with_ - aim) ** 2 + 1e-3 * (without - aim) ** 2 + 1e-7 * abs(m - current)
        if hand_drawn and m != current:
            cost += HAND_DRAWN_CHANGE
        out.append(Choice(m, without, with_, cost))
    return out


def choose_world(numbers, options, opens_above=None):
    """The limits of one world's levels, in order, whose rates keep the curve's rules.
    options: per level, [Choice]; opens_above: the rates of the level before the world,
    which its first level must beat. Returns ([Choice], None) or (None, index of the first
    level no choice reaches)."""
    count = len(numbers)
    saw_from = next((i for i, n in enumerate(numbers) if n > GENTLE_LEVELS), count)
    # state (choice index, levels of the climb so far) -> (cost, state before)
    layer = {}
    for k, c in enumerate(options[0]):
        if opens_above and not all(r > o + ROOM for o, r in zip(opens_above, c.rates)):
            continue
        layer[(k, 1)] = (c.cost, None)
    layers = [layer]
    for i in range(1, count):
        layer = {}
        before = layers[-1]
        for k, c in enumerate(options[i]):
            for (pk, length), (cost, _) in before.items():
                prev = options[i - 1][pk]
                if i <= saw_from:
                    key = (k, 1)  # the gentle levels, and the first level of the climbs
                elif length < LONGEST_CLIMB and climbs(prev.rates, c.rates):
                    key = (k, length + 1)
                elif length >= SHORTEST_CLIMB and relieves(prev.rates, c.rates):
                    key = (k, 1)
                else:
                    continue
                total = cost + c.cost
                if key not in layer or total < layer[key][0]:
                    layer[key] = (total, (pk, length))
        if not layer:
            return None, i
        layers.append(layer)
    best = None
    for (k, length), (total, _) in layers[-1].items():
        # The last climb is whole, and the world ends harder than it began.
        if length < SHORTEST_CLIMB:
            continue
        if best is None or total < best[0]:
            best = (total, (k, length))
    if best is None:
        return None, count - 1
    picks = [None] * count
    state = best[1]
    for i in range(count - 1, -1, -1):
        picks[i] = options[i][state[0]]
        state = layers[i][state][1]
    if not all(e < s for s, e in zip(picks[0].rates, picks[-1].rates)):
        return None, count - 1
    return picks, None


# ------------------------------------------------------------------ the rules, as the check
def curve_faults(rates, runs):
    """The casual rules of the curve check broken by `rates` ({(level, rescue): share}) of
    `runs` games a level: one line each, as few words as will do."""
    faults = []
    for rescue in (True, False):
        setting = "with" if rescue else "without"
        win = {n: r for (n, res), r in rates.items() if res == rescue}
        if not win:
            continue
        for n, r in sorted(win.items()):
            if n <= GENTLE_LEVELS and r < 0.95:
                faults.append(f"{setting}: level {n} below 95 %")
            if rescue and r < 0.15:
                faults.append(f"{setting}: level {n} below 15 %")
            if n > GENTLE_LEVELS and round(r * runs) == runs:
                faults.append(f"{setting}: level {n} won every time")
        last_level = max(win)
        for first in range(1, last_level + 1, LEVELS_A_WORLD):
            last = first + LEVELS_A_WORLD - 1
            start = max(first, GENTLE_LEVELS + 1)
            # A climb with a level missing at either end is not measured.
            run_start, known = start, start in win

            def measure(end):
                if known and not SHORTEST_CLIMB <= end - run_start + 1 <= LONGEST_CLIMB:
                    faults.append(f"{setting}: levels {run_start} to {end} climb over {end - run_start + 1}")

            for n in range(start + 1, last + 1):
                if n not in win or n - 1 not in win:
                    run_start, known = n, False
                    continue
                if win[n] < win[n - 1]:
                    continue
                if win[n] - win[n - 1] < RELIEF:
                    faults.append(f"{setting}: level {n} neither harder nor a relief")
                measure(n - 1)
                run_start, known = n, True
            if last in win:
                measure(last)
            if first in win and last in win and win[last] >= win[first]:
                faults.append(f"{setting}: world ending at {last} no harder than it began")
            if first > 1 and first in win and first - 1 in win and win[first] <= win[first - 1]:
                faults.append(f"{setting}: world opening at {first} no easier than the last ended")
    return faults


# ------------------------------------------------------------------ measuring, with a cache
def measure(args, goals, tuning, cache):
    """{level: Level} from the open games on these goals ({level: goal}), playing only what
    the cache does not hold. The cache keeps games by the file they were played on."""
    texts = {n: level_text(n, OPEN_MOVES, goal, tuning) for n, goal in goals.items()}
    # The same file can play otherwise on another build of the game: games are kept by both.
    with open(args.playtest, "rb") as f:
        build = hashlib.sha1(f.read()).hexdigest()
    key = {n: hashlib.sha1((build + texts[n]).encode()).hexdigest()[:16] for n in goals}
    seeds = [args.first_seed + s for s in range(args.seeds)]

    def held(n):
        entry = cache.get(key[n])
        return entry and all(str(s) in entry["wonAt"] for s in seeds)

    todo = [n for n in sorted(goals) if not held(n)]
    if todo:
        print(f"playing {len(todo)} levels on {OPEN_MOVES} moves, {args.seeds} seeds each", flush=True)
        root = scratch_root(args.assets)
        try:
            write_files(root, {n: texts[n] for n in todo})
            runs = play(args.playtest, root, todo, args.seeds, args.first_seed, args.jobs, "off")
        finally:
            shutil.rmtree(root, ignore_errors=True)
        for n in todo:
            entry = cache.setdefault(key[n], {"level": n, "goal": goals[n], "wonAt": {}})
            for s in seeds:
                run = runs.get((n, s, False))
                if run is None or run["end"] not in ("won", "lost"):
                    raise RuntimeError(f"level {n} seed {s}: the open game broke: {run and run['fault']}")
                entry["wonAt"][str(s)] = run["movesUsed"] if run["end"] == "won" else None
    return {n: Level(n, [cache[key[n]]["wonAt"][str(s)] for s in seeds]) for n in goals}


def raise_goals(args, goals, measured, tuning, cache):
    """A level won more often than its aim even on FEWEST_MOVES asks for a higher score:
    the least of GOAL_STEPS times its goal that brings it to its aim there."""
    easy = [n for n in goals if n >= FIRST_TUNED and measured[n].rate(FEWEST_MOVES, True) > design.aim(n) + ROOM]
    if not easy:
        return
    variants = {}
    for factor in GOAL_STEPS:
        trial = {n: make_levels_goal(goals[n] * factor) for n in easy}
        variants[factor] = measure(args, trial, tuning, cache), trial
    for n in easy:
        for factor in GOAL_STEPS:
            got, trial = variants[factor]
            if got[n].rate(FEWEST_MOVES, True) <= design.aim(n) or factor == GOAL_STEPS[-1]:
                print(f"level {n}: won {100 * measured[n].rate(FEWEST_MOVES, True):.1f} % on {FEWEST_MOVES} moves "
                      f"with the rescue, aim {100 * design.aim(n):.0f} %: goal {goals[n]} -> {trial[n]} "
                      f"({100 * got[n].rate(FEWEST_MOVES, True):.1f} %)")
                goals[n] = trial[n]
                measured[n] = got[n]
                break


def make_levels_goal(score):
    step = 50 if score < 5000 else 100
    return int(min(999999, max(step, round(score / step) * step)))


def load_cache(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def save_cache(path, cache):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path + ".new", "w") as f:
        json.dump(cache, f)
    os.replace(path + ".new", path)


def verify(args, measured, terms, tuning):
    """Plays `terms` ({level: (moves, goal)}) for real; prints the games the model got wrong.
    Returns {(level, rescue): wins}."""
    root = scratch_root(args.assets)
    try:
        write_files(root, {n: level_text(n, m, g, tuning) for n, (m, g) in terms.items()})
        runs = play(args.playtest, root, list(terms), args.seeds, args.first_seed, args.jobs, "both")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    wrong = 0
    wins = {}
    for (n, seed, rescue), run in sorted(runs.items()):
        won = run["end"] == "won"
        wins[(n, rescue)] = wins.get((n, rescue), 0) + won
        at = measured[n].won_at[seed - args.first_seed]
        limit = terms[n][0] + (RESCUE_MOVES if rescue else 0)
        predicted = at is not None and at <= limit
        if won != predicted:
            wrong += 1
            print(f"level {n} seed {seed} {'with' if rescue else 'without'} the rescue on {terms[n][0]} moves: "
                  f"{run['end']} after {run['movesUsed']} moves, the open game {'won after ' + str(at) if at else 'lost'}")
    print(f"{len(runs)} games played, {wrong} ended otherwise than predicted")
    return wins


# ------------------------------------------------------------------ the whole set
def write_hand_level(n, moves):
    """Changes only the move limit of a hand-drawn level file, keeping its layout."""
    path = os.path.join(make_levels.LEVEL_DIR, f"{n}.json")
    text = make_levels.with_terms(open(path).read(), moves)
    with open(path, "w") as f:
        f.write(text)


def choose_all(measured, tuning, gentle=()):
    """{level: Choice} for every level, world by world; raises when a world has no curve.
    gentle: levels that bring a new thing, won at least as often as their world's median aim."""
    last = max(measured)
    picked = {}
    opens_above = None
    for first in range(1, last + 1, LEVELS_A_WORLD):
        numbers = [n for n in range(first, first + LEVELS_A_WORLD) if n in measured]
        options = []
        for n in numbers:
            current = terms_of(n, tuning)[0]
            aim = design.aim(n) if n >= FIRST_TUNED else measured[n].rate(current, True)
            options.append(choices(n, measured[n], aim, current, n < FIRST_TUNED))
            if n in gentle and n > GENTLE_LEVELS:
                median = sorted(design.aim(k) for k in range(max(first, FIRST_TUNED), first + LEVELS_A_WORLD))[
                    (LEVELS_A_WORLD - 1) // 2]
                options[-1] = [c for c in options[-1] if c.rates[1] >= median + GENTLE_ROOM]
            if not options[-1]:
                lv = measured[n]
                raise SystemExit(f"level {n}: no move limit keeps its own rules: won {100 * lv.rate(FEWEST_MOVES, True):.1f} % "
                                 f"with the rescue on {FEWEST_MOVES} moves, {100 * lv.rate(OPEN_MOVES - RESCUE_MOVES, True):.1f} % "
                                 f"on {OPEN_MOVES - RESCUE_MOVES}; its goal or layout must change")
        # The finale is the world's hardest level with the rescue (the setting of the aims):
        # its limit first, the others above it.
        finale = first + LEVELS_A_WORLD - 1
        if finale in numbers and numbers[-1] == finale:
            best = min(options[-1], key=lambda c: c.cost)
            options[-1] = [best]
            options[:-1] = [[c for c in o if c.rates[1] > best.rates[1] + ROOM] for o in options[:-1]]
        picks, stuck = choose_world(numbers, options, opens_above)
        if picks is None:
            raise SystemExit(f"world {(first - 1) // LEVELS_A_WORLD}: no move limits give a curve past level {numbers[stuck]}")
        for n, c in zip(numbers, picks):
            picked[n] = c
        opens_above = picks[-1].rates
    return picked



def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--playtest", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--seeds", type=int, default=400)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=5)
    parser.add_argument("--levels", default="1-192", help="the levels measured and tuned: whole worlds")
    parser.add_argument("--cache", default=os.path.join(ROOT, "build", "sawtooth-games.json"))
    parser.add_argument("--verify", action="store_true")
    parser.add_argument("--fresh", type=int, default=0, metavar="N",
                        help="then count the rules broken on N seeds the tuning never saw")
    parser.add_argument("--gentle", default="", help="levels that bring a new thing (playtest --check names them)")
    parser.add_argument("--dry-run", action="store_true")
    args = parser.parse_args()
    args.playtest = os.path.abspath(args.playtest)
    levels = sorted(parse_levels(args.levels))

    tuning_path = os.path.join(HERE, "tuning.json")
    tuning = json.load(open(tuning_path))
    cache = load_cache(args.cache)
    goals = {n: terms_of(n, tuning)[1] for n in levels}
    try:
        measured = measure(args, goals, tuning, cache)
        raise_goals(args, goals, measured, tuning, cache)
    finally:
        save_cache(args.cache, cache)
    picked = choose_all(measured, tuning, parse_levels(args.gentle) if args.gentle else ())

    print("level   aim  moves        without  with (the rescue)")
    changed_hand = []
    for n in levels:
        c = picked[n]
        old, goal = terms_of(n, tuning)
        aim = design.aim(n) if n >= FIRST_TUNED else None
        print(f"{n:5d}  {'' if aim is None else f'{aim:.2f}':>4s}  {old:3d} -> {c.moves:3d}  {100 * c.rates[0]:6.1f}  "
              f"{100 * c.rates[1]:6.1f}")
        if n < FIRST_TUNED and c.moves != old:
            changed_hand.append(n)
    rates = {(n, rescue): picked[n].rates[rescue] for n in levels for rescue in (False, True)}
    aimed = [abs(picked[n].rates[1] - design.aim(n)) for n in levels if n >= FIRST_TUNED]
    print(f"levels {FIRST_TUNED} to {levels[-1]} with the rescue: {100 * sum(aimed) / len(aimed):.1f} points from their "
          f"aims on average, {sum(a <= 0.05 for a in aimed)} within 5, at most {100 * max(aimed):.1f}")
    faults = curve_faults(rates, args.seeds)
    print(f"predicted on seeds {args.first_seed} to {args.first_seed + args.seeds - 1}: {len(faults)} rules broken")
    for fault in faults:
        print("  " + fault)
    if changed_hand:
        print("hand-drawn levels whose limit changes: " + ", ".join(map(str, changed_hand)))

    if not args.dry_run:
        for n in levels:
            if n >= FIRST_TUNED:
                tuning[str(n)] = {"moves": picked[n].moves, "goal": goals[n]}
            elif n in changed_hand:
                write_hand_level(n, picked[n].moves)
        with open(tuning_path, "w") as f:
            json.dump({k: tuning[k] for k in sorted(tuning, key=int)}, f, indent=1)
            f.write("\n")
        print(f"wrote {tuning_path}; run make_levels.py to write the level files")

    if args.verify:
        wins = verify(args, measured, {n: (picked[n].moves, goals[n]) for n in levels}, tuning)
        real = {key: w / args.seeds for key, w in wins.items()}
        faults = curve_faults(real, args.seeds)
        print(f"played: {len(faults)} rules broken")
        for fault in faults:
            print("  " + fault)

    if args.fresh:
        fresh = argparse.Namespace(**vars(args))
        fresh.first_seed = args.first_seed + args.seeds
        fresh.seeds = args.fresh
        try:
            other = measure(fresh, goals, tuning, cache)
        finally:
            save_cache(args.cache, cache)
        rates = {(n, rescue): other[n].rate(picked[n].moves, rescue) for n in levels for rescue in (False, True)}
        faults = curve_faults(rates, fresh.seeds)
        print(f"on seeds {fresh.first_seed} to {fresh.first_seed + fresh.seeds - 1}, which the tuning never saw: "
              f"{len(faults)} rules broken")
        for fault in faults:
            print("  " + fault)
    return 0


if __name__ == "__main__":
    sys.exit(main())
