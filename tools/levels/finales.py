"""The four world finales, each drawn whole: its own board shape with every obstacle in place.

Top row first, as on screen: '.' no cell, '#' a plain cell, any other character an obstacle
of design.py's kinds (i ice, c chain, l L locks, 2..5 floors, x X Y Z stones, m collect
marker, f g h items, b bomb candy). board.py turns each drawing into a shape of the same
name and one pattern a kind, "<name>.<kind>", so the generator still lays them as layers.
"""

FINALES_TEXT = {
    # Candy Meadow: a crown, its three points set with the first world's items and ice.
    "crown": """
        f..##..g
        #c.mm.c#
        i#b##b#i
        ##x##x##
        #l####l#
        ########
        #2####2#
        ########""",
    # Choco Hills: two hills of chocolate floors over a valley of stones, a fruit on the left one.
    "hills": """
        .3f.....
        3##3..3.
        2##2.###
        #X#m##X#
        ##c##l##
        #i#YY#i#
        i#b####i
        ########""",
    # Frosty Peaks: a ridge of three snowy peaks, an item on each.
    "peaks": """
        ...#h...
        ...#i..f
        g..mm..#
        #bx##xb#
        im####mi
        c#2##2#c
        ########
        #l####l#""",
    # Jelly Shore: the shore line, a channel running down to the open sea.
    "shore": """
        f2g#..#h
        2##..#i#
        ##..#i##
        #..m###i
        #b#mm#b#
        #l#XZ#l#
        c######c
        ##2##2##""",
}


def layers(text):
    """{kind: drawing with only that kind's cells}, and the drawing's shape, both as text."""
    lines = [line.strip() for line in text.strip("\n").splitlines() if line.strip()]
    kinds = sorted({ch for line in lines for ch in line} - {".", "#"})
    shape = "\n".join("".join("." if ch == "." else "#" for ch in line) for line in lines)
    return shape, {kind: "\n".join("".join("#" if ch == kind else "." for ch in line) for line in lines)
                   for kind in kinds}
