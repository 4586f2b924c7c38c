"""The design table of levels 13 to 192, one line a level.

    L(number, shape, obstacles, targets)

shape      a board shape of board.py; a trailing '~' mirrors it.
obstacles  "pattern:kind ..." laid in order over the shape's cells; no two layers share a
           cell and each lays at least one (make_levels.py refuses the level otherwise).
           A pattern name ending in '^' keeps its upper four rows only, '_' its lower four;
           'a-b' is pattern a without the cells of pattern b.
           kinds: i ice, c chain, l lock (-3), L lock (-4), 2..5 floor layers,
           x X Y Z stones of 1..4 hits, m collect marker, f g h items 6 7 8, b bomb candy.
targets    "kind=count ..."; a bare 15, 16, 14 or 13 asks for every ice block, floor cell,
           stone or marker of the board. Empty: a score-only level.

Each level is meant to be won by the play-tester's casual player in the share of games
that aim() gives: every world starts easy and ends hard, in climbs of four levels each
followed by a relief. Moves and score goals are tuned to it from the play-tester's figures
(tune.py writes a first cut into tuning.json; sawtooth.py sets the limits that keep the
curve's rules, bending an aim where whole moves or the rules ask it).

Floor layers never cover a whole board: the hint looks at plain cells only, and a board
without plain moves opens on a shuffle (playtest --check refuses such a level).

Mechanics are paced over the set (playtest --check judges it, tools/playtest/PacingCheck.h):
a level brings at most one new thing (a mechanic, a stronger variant, two mechanics together
for the first time), first alone and on one of its world's easier levels, and every
mechanic comes back within 12 levels.

Levels 1 to 12 are drawn by hand and kept as they are.
"""

LEVELS = []


# Win rate at the first and the last level of each world.
WORLD_START = [0.95, 0.86, 0.80, 0.74]
WORLD_END = [0.56, 0.46, 0.38, 0.30]
# A saw-tooth: climbs of four levels, each harder than the one before, then a relief.
CLIMB = [0.10, 0.03, -0.04, -0.11]


def aim(number):
    world, place = (number - 1) // 48, (number - 1) % 48
    base = WORLD_START[world] + (WORLD_END[world] - WORLD_START[world]) * place / 47
    return round(min(0.96, max(0.2, base + CLIMB[place % len(CLIMB)])), 3)


def L(number, shape, obstacles, targets):
    LEVELS.append(dict(number=number, shape=shape, obstacles=obstacles, targets=targets, aim=aim(number)))


# ---------------------------------------------------------------- world 0: Candy Meadow
# Colours, specials and their combinations, ice and chains.
L(13, "full", "", "")                                  # first score-only level
L(14, "corners", "", "2=18 4=18")
L(15, "full", "", "17=1")                              # first combination target
L(16, "octagon", "pairs:i", "15")
L(17, "ring", "checker^:c", "3=24")
L(18, "diamond", "xcross^:i", "15")
L(19, "narrow7", "", "9=3 10=3")
L(20, "cross", "diamond^-fourdots:i fourdots:c", "15 1=20")
L(21, "full", "", "18=1")
L(22, "hourglass", "", "1=20 5=20")
L(23, "hshape", "dots:l", "2=26")                      # first locks
L(24, "twin", "fourdots:i sixdots:i", "15")
L(25, "octagon", "", "11=3")
L(26, "vase", "", "")
L(27, "short7", "checker^:i", "15")
L(28, "bridge", "", "3=22 4=22")
L(29, "full", "", "17=1 9=2")
L(30, "ring", "sides:i fourdots^:l", "15")
L(31, "heart", "", "5=30")
L(32, "full", "bottom3:i columns^:c", "15")
L(33, "narrow6", "", "12=2")
L(34, "arch", "xcross:i", "15 1=22")
L(35, "cup", "fourdots:L columns^:c", "2=24 3=24")
L(36, "full", "", "20=1")
L(37, "stairs", "fourdots:i", "15")
L(38, "window", "", "")
L(39, "corners", "xcross-centre2:i centre2:L", "15")
L(40, "octagon", "", "17=2")
L(41, "pillars", "", "9=4 10=4")
L(42, "comb", "bottom2:i", "15 4=25")
L(43, "diamond", "xcross^-fourdots:i fourdots:l", "15")
L(44, "square7", "", "18=1")
L(45, "twin", "", "1=16 3=16 5=16")
L(46, "notch2", "xcross-fourdots:i fourdots:L", "15")
L(47, "e_shape", "", "")
L(48, "crown", "crown.2:2 crown.b:b crown.c:c crown.f:f crown.g:g crown.i:i crown.l:l crown.m:m crown.x:x", "15 13 17=1")

# ---------------------------------------------------------------- world 1: Choco Hills
# Floor layers and stones, with the ice and chains of the first world.
L(49, "corners", "centre4:2", "16")
L(50, "octagon", "ring6:2 centre2^:3", "16")
L(51, "wide6x7", "fourdots:x", "14")
L(52, "narrow6", "bottom2:2", "16 2=20")
L(53, "band4", "dots:X", "14")
L(54, "zig2", "ring4:3", "16")
L(55, "cross", "lowdots-plus_:x plus_:2", "14 16")
L(56, "band5", "", "")
L(57, "twin", "sides^:2", "16")
L(58, "vase", "sixdots:X", "14")
L(59, "notch2", "border:2 centre4^:3", "16")
L(60, "bridge", "pairs:x", "14 3=22")
L(61, "heart", "lower:2", "16")
L(62, "hole2_high", "xcross^:X", "14")
L(63, "narrow7", "centre4-dots:2 dots:i", "16 15")
L(64, "corners", "", "10=4 11=2")
L(65, "window", "checker^:2", "16")
L(66, "hole3", "fourdots:Y", "14")
L(67, "octagon", "pairs-centre4:i centre4:3", "16 15")
L(68, "stairs~", "triangle:2", "16")
L(69, "notchlow", "sixdots:x", "14")
L(70, "ring", "sides_:c ring4:3", "16")
L(71, "cup", "", "")
L(72, "hole2_low", "lower-centre4:2 centre4:4", "16")
L(73, "diamond", "dots:x", "14 5=20")
L(74, "arch", "corners3:2", "16")
L(75, "pillars", "sixdots:X centre2:3", "14 16")
L(76, "corners", "", "18=1")
L(77, "twin", "fourdots:Y", "14")
L(78, "hourglass", "sides:3", "16")
L(79, "corners", "checker^-fourdots:i fourdots:x", "15 14")
L(80, "narrow6", "", "")
L(81, "short7", "ring6:3 centre4^:2", "16")
L(82, "comb", "dots_:X top2:2", "14 16")
L(83, "tee", "lower:2", "16 4=20")
L(84, "notch2", "sixdots:Y", "14")
L(85, "notchlow", "lower:2", "16")
L(86, "vase", "fourdots:X sides:c", "14")
L(87, "crosshole", "", "17=1")
L(88, "bothnotch", "bottom3:4", "16")
L(89, "bridge", "dots^-ring6:x ring6:2", "14 16")
L(90, "heart", "", "")
L(91, "full", "sixdots:X centre2:i", "14 15")
L(92, "cross", "lower:3", "16")
L(93, "window", "sixdots:Y", "14")
L(94, "twin", "bottom2:2 fourdots^:x", "16 14")
L(95, "full", "", "20=1 11=2")
L(96, "hills", "hills.2:2 hills.3:3 hills.X:X hills.Y:Y hills.c:c hills.i:i", "16 14 15")

# ---------------------------------------------------------------- world 2: Frosty Peaks
# Collect markers, items brought down to the bottom row, bomb candies.
L(97, "corners", "fourdots:m", "13")
L(98, "octagon", "dots:m", "13 2=18")
L(99, "full", "items2:f", "6=2")
L(100, "narrow6", "items2:g", "7=2")
L(101, "bothnotch", "bombs2:b", "1=24")
L(102, "full", "sixdots:m pairs:i", "13 15")
L(103, "ring", "bombs3:b", "3=26")
L(104, "ushape", "", "")
L(105, "full", "items2:f centre4:2", "6=3 16")
L(106, "cross", "checker:m", "13")
L(107, "twin", "bombs2:b", "5=24")
L(108, "full", "items3:h", "8=3")
L(109, "vase", "dots-sides:m sides:c", "13")
L(110, "slant", "bombs2:b centre2:X", "14 4=20")
L(111, "lshape", "items2:f", "6=2 2=20")
L(112, "diamond", "xcross:m", "13")
L(113, "side_bays", "bombs3:b", "2=22 3=22")
L(114, "narrow7", "items2:g", "7=3")
L(115, "full", "border:m centre4:3", "13 16")
L(116, "f_shape", "", "")
L(117, "full", "items2:f bottom2:i", "6=3 15")
L(118, "hourglass", "bombs2:b", "1=20 4=20")
L(119, "window", "checker:m", "13")
L(120, "ring2", "items3:h lowdots:x", "8=3 14")
L(121, "corners", "pairs-bombs2:m bombs2:b", "13")
L(122, "full", "items2:g", "7=3 3=20")
L(123, "ushape_wide", "ring6-pairs:m pairs:i", "13 15")
L(124, "arch", "", "18=1")
L(125, "moat", "bombs3:b centre4:2", "16")
L(126, "split_col", "items2:f", "6=4")
L(127, "octagon", "xcross-fourdots:m fourdots:X", "13 14")
L(128, "diagholes", "", "")
L(129, "full", "items2:f bombs2:b", "6=3 5=20")
L(130, "heart", "lower:m", "13")
L(131, "notch2", "items3:h checker^:i", "8=3 15")
L(132, "narrow6", "bombs2:b", "2=24")
L(133, "moat_gap", "stripes:m", "13 1=20")
L(134, "cup", "bottom2:3 itemsides:g", "7=3 16")
L(135, "full", "bombs3-pairs:b pairs:X", "14")
L(136, "vase", "", "17=2")
L(137, "split_mid", "items2:f", "6=3")
L(138, "diamond", "ring4:m bombs3:b", "13")
L(139, "full", "corners3-items2:2 items2:g", "7=4 16")
L(140, "pillars", "", "")
L(141, "staircase_down", "checker-bombs2:m bombs2:b", "13")
L(142, "notch2", "items3:h lowdots:x", "8=4 14")
L(143, "corners", "border:m pairs:i", "13 15")
L(144, "peaks", "peaks.2:2 peaks.b:b peaks.c:c peaks.f:f peaks.g:g peaks.h:h peaks.i:i peaks.m:m peaks.x:x", "13 6=3 15")

# ---------------------------------------------------------------- world 3: Jelly Shore
# Everything together on boards of every shape.
L(145, "wedge", "", "2=20 4=20")
L(146, "zigzag", "pairs:i", "15")
L(147, "lshape", "bottom3:2", "16")
L(148, "diamond", "", "")
L(149, "narrow5", "", "9=2 10=2")
L(150, "ring", "fourdots:m dots:x", "13 14")
L(151, "bridge", "items2:f sides:2", "6=3 16")
L(152, "short7", "", "17=2 9=2")
L(153, "pyramid", "fourdots:i", "15")
L(154, "bowl", "checker^:3", "16")
L(155, "heart", "bombs2:b", "5=26")
L(156, "narrow7", "", "")
L(157, "zigzag~", "lowdots-sides_:Y sides_:c", "14")
L(158, "full", "xcross-centre2:m centre2:L", "13")
L(159, "cup", "", "18=1 9=2")
L(160, "octagon", "lower:2 bombs2:b", "16")
L(161, "wedge~", "", "1=20 3=20")
L(162, "tower", "pairs:i items3:h", "8=3 15")
L(163, "tee_low", "ring6^:3", "16")
L(164, "arrow", "", "")
L(165, "pillars", "sixdots:Y", "14")
L(166, "narrow6", "items2:g bottom2:2", "7=3 16")
L(167, "full", "", "20=1 12=1")
L(168, "step3", "checker-sides:m sides:c", "13")
L(169, "lshape~", "bombs2:b", "2=22 4=22")
L(170, "diamond", "corners3:3", "16")
L(171, "ring", "items2:f", "6=4")
L(172, "notchlow", "sixdots:Y centre2:2", "14 16")
L(173, "twoholes", "", "")
L(174, "ring", "pairs-sides:m sides:i", "13 15")
L(175, "ring", "", "17=1 18=1")
L(176, "stairs", "bombs2:b lower:2", "16")
L(177, "tee", "", "11=3 12=1")
L(178, "full", "items2:f xcross^:X", "6=4 14")
L(179, "zigzag", "upper-dots:2 dots:m", "16 13")
L(180, "narrow5", "", "")
L(181, "heart", "lower:i", "15 5=24")
L(182, "window", "bombs3-checker:b checker:m", "13")
L(183, "chevron", "", "18=1 12=1")
L(184, "arch", "corners3-fourdots:3 fourdots:X", "16 14")
L(185, "wedge", "", "")
L(186, "ring", "items2:g ring4:m", "7=3 13")
L(187, "notch3", "corners3:4", "16")
L(188, "cross", "xcross^-centre2:Y centre2:i", "14 15")
L(189, "twin", "", "17=1 9=2")
L(190, "full", "corners3-bombs2-items3:2 bombs2:b items3:h", "8=4 16")
L(191, "gate", "", "")
L(192, "shore", "shore.2:2 shore.X:X shore.Z:Z shore.b:b shore.c:c shore.f:f shore.g:g shore.h:h shore.i:i shore.l:l shore.m:m", "16 13 14")

# The world finales (finales.py) end each world's last climb as its hardest level: below the
# hardest of the others (the first world's is won about one game in five) and above the 15 %
# that no level goes below.
FINALE_AIM = {48: 0.18, 96: 0.24, 144: 0.25, 192: 0.24}
_climb_aim = aim


def aim(number):
    return FINALE_AIM.get(number, _climb_aim(number))


for _entry in LEVELS:
    _entry["aim"] = aim(_entry["number"])
