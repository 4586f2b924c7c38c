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
# Colours, specials and their combinations, then each obstacle of the first levels again in
# turn; collect markers, heavier locks and the combination targets are new.
L(13, "full", "", "")                                  # first score-only level
L(14, "corners", "", "9=2 10=2 12=1")
L(15, "full", "", "17=1")                              # first combination target
L(16, "octagon", "pairs:i", "15")
L(17, "ring", "fourdots:2 pairs-fourdots:c", "16")
L(18, "diamond", "fourdots:x", "14")
L(19, "narrow7", "items2:f", "6=2")
L(20, "cross", "diamond^-fourdots:i fourdots:c", "15 1=20")
L(21, "full", "bombs2:b", "3=20")
L(22, "hourglass", "", "11=2 1=20")
L(23, "hshape", "dots:l", "2=26")                      # first locks
L(24, "twin", "", "11=2 4=20")
L(25, "octagon", "fourdots:m", "13")  # first collect markers
L(26, "vase", "", "12=1 9=2 10=2")
L(27, "short7", "", "17=1")
L(28, "bridge", "pairs:2 dots:c", "16 3=22 4=22")
L(29, "full", "", "17=1 9=2")
L(30, "heart", "fourdots:x", "14 5=30")
L(31, "narrow6", "items2:f", "6=2")
L(32, "full", "bottom3:i", "15 1=20")
L(33, "narrow6", "bombs2:b", "2=24")
L(34, "ring", "fourdots:l pairs-fourdots:i", "15")
L(35, "cup", "", "11=2 2=24 3=24")
L(36, "pillars", "fourdots:m", "13")
L(37, "stairs", "fourdots:L", "2=20")  # first locks of two matches more
L(38, "window", "", "12=1")
L(39, "corners", "pairs:2 dots:c", "16")
L(40, "octagon", "", "17=2 9=2 10=2")
L(41, "full", "", "9=3 10=3 2=20")
L(42, "comb", "dots:x", "14 4=25")
L(43, "notch2", "items2:f", "6=2")
L(44, "square7", "bombs2:b", "4=20")
L(45, "twin", "", "1=16 3=16 5=16")
L(46, "diamond", "xcross-fourdots:i", "15")
L(47, "e_shape", "", "11=2")
L(48, "crown", "crown.2:2 crown.b:b crown.c:c crown.f:f crown.g:g crown.i:i crown.l:l crown.m:m crown.x:x", "15 13 17=1")

# ---------------------------------------------------------------- world 1: Choco Hills
# Floor layers of more coats and combinations with wrapped candies, among every mechanic met.
L(49, "corners", "", "12=1")
L(50, "octagon", "ring6:2 centre2^:3", "16")
L(51, "wide6x7", "", "9=2 10=2")
L(52, "narrow6", "bottom2:2 items2-bottom2:f", "16 2=20 6=2")
L(53, "band4", "", "11=2")
L(54, "zig2", "ring4:3 lowdots-ring4:i", "16 15")
L(55, "cross", "lowdots-plus_:c plus_:2", "16")
L(56, "band5", "bombs2:b", "2=20")
L(57, "twin", "sides^:2", "16 17=1")
L(58, "vase", "sixdots:X fourdots-sixdots:l", "14")
L(59, "notch2", "border:2 centre4^:3 fourdots-border-centre4^:m", "16 13")
L(60, "bridge", "", "12=1 3=22")
L(61, "heart", "", "9=2 10=2")
L(62, "hole2_high", "xcross^:X items2-xcross^:f", "14 6=2")
L(63, "narrow7", "", "11=2")
L(64, "window", "checker^:2 pairs-checker^:i", "16 15")
L(65, "corners", "", "10=4 11=2")
L(66, "hole3", "fourdots:Y dots-fourdots:c", "14")
L(67, "octagon", "bombs2:b", "3=20")
L(68, "stairs~", "triangle:2", "16 17=1")
L(69, "notchlow", "sixdots:x fourdots-sixdots:l", "14")
L(70, "ring", "sides_:c ring4:3 dots-sides_-ring4:m items2-sides_-ring4-dots:f", "16 13 6=2")
L(71, "cup", "", "12=1")
L(72, "diamond", "dots:x", "14 5=20")
L(73, "hole2_low", "lower-centre4:2 centre4:4", "16")
L(74, "arch", "", "9=2 10=2")
L(75, "pillars", "", "11=2")
L(76, "corners", "bombs2:b lowdots:i", "17=1 15")
L(77, "twin", "fourdots:Y items2-fourdots:f", "14 6=2")
L(78, "hourglass", "sides^:3", "16")
L(79, "corners", "pairs:c", "5=20")
L(80, "narrow6", "fourdots:m lowdots-fourdots:l", "13")
L(81, "short7", "", "12=1")
L(82, "comb", "dots_:X top2:2 dots-dots_-top2:i", "14 16 15")
L(83, "tee", "", "9=2 10=2 4=20")
L(84, "notch2", "", "11=2")
L(85, "notchlow", "lower:2 bombs2-lower:b", "16")
L(86, "vase", "fourdots:X sides:c", "14 17=1")
L(87, "crosshole", "fourdots:l", "17=1")
L(88, "bothnotch", "bottom3:4 fourdots-bottom3:m", "16 13")
L(89, "bridge", "dots^-ring6:x ring6:2 items2-dots^-ring6-ring6:f", "14 16 6=2")
L(90, "heart", "", "12=1")
L(91, "full", "sixdots:X centre2:i", "14 15")
L(92, "cross", "", "9=2 10=2")
L(93, "full", "", "17=1 11=2")
L(94, "twin", "bottom2:2 fourdots^:x bombs3-bottom2-fourdots^:b", "16 14")
L(95, "window", "sixdots:Y pairs-sixdots:c", "14")
L(96, "hills", "hills.2:2 hills.3:3 hills.X:X hills.Y:Y hills.b:b hills.c:c hills.f:f hills.i:i hills.l:l hills.m:m", "16 14 15")

# ---------------------------------------------------------------- world 2: Frosty Peaks
# Stones of four hits and the colour bomb with stripe combination, among every mechanic met.
L(97, "corners", "fourdots:Z", "14")  # first stones of four hits
L(98, "octagon", "", "12=1 2=18")
L(99, "full", "", "9=2 10=2")
L(100, "narrow6", "", "11=2")
L(101, "bothnotch", "bombs2:b", "1=24 17=1")
L(102, "full", "sixdots:m pairs:i items2-sixdots-pairs:f", "13 15 6=2")
L(103, "ring", "bombs3:b pairs-bombs3:2", "3=26 16")
L(104, "ushape", "fourdots:c", "5=20")
L(105, "full", "items2:f centre4:2 dots-items2-centre4:l", "6=3 16")
L(106, "cross", "checker:m fourdots-checker:x", "13 14")
L(107, "twin", "", "12=1 5=24")
L(108, "full", "", "9=2 10=2 1=20")
L(109, "vase", "", "11=2")
L(110, "slant", "bombs2:b centre2:X", "14 4=20 17=1")
L(111, "lshape", "items2:f fourdots-items2:i", "6=2 2=20 15")
L(112, "diamond", "xcross:m lowdots-xcross:c", "13 17=1")
L(113, "side_bays", "fourdots:5", "16")  # first floors of four coats
L(114, "narrow7", "items2:g pairs-items2:2", "7=3 16")
L(115, "full", "border:m centre4:3 dots-border-centre4:l", "13 16")
L(116, "f_shape", "", "12=1")
L(117, "full", "", "9=2 10=2 3=20")
L(118, "hourglass", "", "11=2 1=20 4=20")
L(119, "window", "checker:m dots-checker:x", "13 14")
L(120, "ring2", "items3:h lowdots:x bombs2-items3-lowdots:b", "8=3 14")
L(121, "corners", "pairs-bombs2:m bombs2:b dots-pairs-bombs2-bombs2:i", "13 15")
L(122, "full", "items2:g pairs-items2:c", "7=3 3=20")
L(123, "ushape_wide", "ring6-pairs:m pairs:i", "13 15 17=1")
L(124, "arch", "pairs:2", "17=1 16")
L(125, "moat", "bombs3:b centre4:2 dots-bombs3-centre4:l", "16")
L(126, "split_col", "", "12=1")
L(127, "octagon", "", "9=2 10=2")
L(128, "diagholes", "", "11=2")
L(129, "full", "items2:f bombs2:b fourdots-items2-bombs2:x", "6=3 5=20 14")
L(130, "heart", "lower:m pairs-lower:c", "13")
L(131, "notch2", "items3:h checker^:i", "8=3 15")
L(132, "narrow6", "bombs2:b", "2=24 17=1")
L(133, "moat_gap", "stripes:m pairs-stripes:2", "13 1=20 16")
L(134, "cup", "bottom2:3 itemsides:g fourdots-bottom2-itemsides:l", "7=3 16")
L(135, "full", "", "12=1")
L(136, "vase", "", "17=2 9=2 10=2")
L(137, "split_mid", "", "11=2")
L(138, "diamond", "ring4:m bombs3:b dots-ring4-bombs3:x", "13 14")
L(139, "full", "corners3-items2:2 items2:g dots-corners3-items2-items2:c", "7=4 16")
L(140, "pillars", "fourdots:i", "15")
L(141, "staircase_down", "checker-bombs2:m bombs2:b dots-checker-bombs2-bombs2:l", "13")
L(142, "notch2", "", "12=1")
L(143, "corners", "", "9=2 10=2")
L(144, "peaks", "peaks.2:2 peaks.b:b peaks.c:c peaks.f:f peaks.g:g peaks.h:h peaks.i:i peaks.l:l peaks.m:m peaks.x:x", "13 6=3 15")

# ---------------------------------------------------------------- world 3: Jelly Shore
# Everything together on boards of every shape; the colour bomb target with other specials.
L(145, "wedge", "", "17=1 2=20 4=20")
L(146, "zigzag", "", "11=2")
L(147, "lshape", "", "12=1")
L(148, "diamond", "", "9=2 10=2")
L(149, "narrow5", "items3:f", "6=2")
L(150, "ring", "fourdots:m dots:x pairs-fourdots-dots:i", "13 14 15")
L(151, "bridge", "items2:f sides:2", "6=3 16")
L(152, "short7", "pairs:c", "3=20")
L(153, "pyramid", "fourdots:i bombs3-fourdots:b", "15")
L(154, "bowl", "checker^:3 fourdots-checker^:l", "16")
L(155, "heart", "bombs2:b", "5=26 17=1")
L(156, "narrow7", "", "11=2 4=20")
L(157, "zigzag~", "", "12=1")
L(158, "full", "", "9=2 10=2 5=20")
L(159, "cup", "itemsides:f fourdots:x", "6=2 14")
L(160, "octagon", "lower:2 bombs2:b", "16")
L(161, "wedge~", "fourdots:m", "13 1=20 3=20")
L(162, "tower", "pairs:i items3:h centre2-pairs-items3:c", "8=3 15")
L(163, "tee_low", "ring6^:3 fourdots-ring6^:l", "16")
L(164, "arrow", "", "17=1")
L(165, "full", "items2:f", "6=2 11=1")
L(166, "narrow6", "", "12=1")
L(167, "pillars", "", "9=2 10=2")
L(168, "step3", "checker-sides:m sides:c fourdots-checker-sides-sides:x", "13 14")
L(169, "lshape~", "bombs2:b items3-bombs2:f", "2=22 4=22 6=2")
L(170, "diamond", "corners3:3", "16")
L(171, "ring", "items2:f fourdots-items2:l", "6=4")
L(172, "notchlow", "", "12=1")
L(173, "twoholes", "fourdots:i", "17=1 15")
L(174, "ring", "", "11=2")
L(175, "ring", "", "9=2 10=2")
L(176, "stairs", "bombs2:b lower:2 pairs-bombs2-lower:c", "16")
L(177, "tee", "", "11=3 12=1")
L(178, "full", "items2:f xcross^:X", "6=4 14")
L(179, "zigzag", "upper-dots:2 dots:m", "16 13")
L(180, "narrow5", "fourdots:i", "15")
L(181, "heart", "lower:i fourdots-lower:l", "15 5=24")
L(182, "window", "bombs3-checker:b checker:m", "13 17=1")
L(183, "chevron", "", "9=2 10=2")
L(184, "arch", "corners3-fourdots:3 fourdots:X", "16 14")
L(185, "wedge", "", "12=1")
L(186, "ring", "items2:g ring4:m lowdots-ring4:c", "7=3 13")
L(187, "notch3", "", "11=2")
L(188, "cross", "xcross^-centre2:Y centre2:i", "14 15")
L(189, "twin", "fourdots:l", "5=20")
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
