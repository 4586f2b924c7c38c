#!/usr/bin/env python3
"""Writes the game's SVG art into svg/ and the bake manifest manifest.txt.

The SVGs are the art's source; run this script again after changing it:
    python3 assets/art/make_art.py
Sizes are design units; atlas frames are rendered at 2 texels a unit by the baker.
"""
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SVG_DIR = os.path.join(HERE, "svg")
FONT = "font-family=\"Comic Neue, DejaVu Sans, sans-serif\" font-weight=\"bold\""

manifest = []


def emit(name, w, h, body, to, defs="", texels=None, units=None, atlas=None, backdrop=False, hires=None):
    """Writes one SVG and its manifest line; atlas= also packs an image file into that atlas."""
    safe = name.replace("/", "_").replace("%", "")
    svg_name = safe.rsplit(".", 1)[0] + ".svg"
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{COMMON_DEFS}{defs}</defs>\n{body}\n</svg>\n')
    with open(os.path.join(SVG_DIR, svg_name), "w") as f:
        f.write(text)
    uw, uh = units or (w, h)
    line = f"{name} svg=svg/{svg_name} w={uw} h={uh} to={to}"
    if texels:
        line += f" texels={texels}"
    if atlas:
        line += f" atlas={atlas}"
    # Image files of the menus and panels that no atlas holds get a copy at twice the texels,
    # which screens of more than one pixel a unit choose.
    if hires is None:
        level_background = name.startswith("bgs/portrait/") and name != "bgs/portrait/main.jpg"
        hires = to == "image" and atlas is None and not level_background and name != "black.png"
    if hires:
        line += " hires=1"
    if backdrop:
        # A tiny copy that the game stretches beside the game area on wide screens: soft as a blur.
        line += f" backdrop=backdrop/{name}"
    manifest.append(line)


# ---------------------------------------------------------------- palette and shared defs
COLOURS = {
    1: ("blue", "#2f8dff", "#a8dcff", "#0a3a94"),
    2: ("green", "#3fcf4f", "#c2f7a6", "#13712a"),
    3: ("orange", "#ff8a1f", "#ffd596", "#a84300"),
    4: ("yellow", "#ffd21f", "#fff7b0", "#a87c00"),
    5: ("red", "#ff3b5c", "#ffb8c4", "#99102b"),
    "p": ("pink", "#ff7ac8", "#ffd3ee", "#9c1f6b"),
}


def grad_defs():
    out = []
    for key, (_, base, light, dark) in COLOURS.items():
        out.append(f'<radialGradient id="body{key}" cx="0.38" cy="0.32" r="0.75">'
                   f'<stop offset="0" stop-color="{light}"/><stop offset="0.5" stop-color="{base}"/>'
                   f'<stop offset="1" stop-color="{dark}"/></radialGradient>')
    out.append('<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1">'
               '<stop offset="0" stop-color="#fff" stop-opacity="0.95"/>'
               '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>')
    out.append('<radialGradient id="choc" cx="0.38" cy="0.32" r="0.75"><stop offset="0" stop-color="#9a5a36"/>'
               '<stop offset="0.55" stop-color="#5a2c16"/><stop offset="1" stop-color="#250e05"/></radialGradient>')
    out.append('<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff3a0"/>'
               '<stop offset="0.5" stop-color="#ffc21f"/><stop offset="1" stop-color="#c27a00"/></linearGradient>')
    out.append('<linearGradient id="metal" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#f2f5f8"/>'
               '<stop offset="0.5" stop-color="#9aa6b2"/><stop offset="1" stop-color="#4f5a66"/></linearGradient>')
    out.append('<linearGradient id="stone" x1="0" y1="0" x2="0.3" y2="1"><stop offset="0" stop-color="#c9c3bb"/>'
               '<stop offset="0.6" stop-color="#8f877d"/><stop offset="1" stop-color="#5d564e"/></linearGradient>')
    out.append('<linearGradient id="ice" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.85"/>'
               '<stop offset="0.5" stop-color="#bfefff" stop-opacity="0.5"/><stop offset="1" stop-color="#7fd0f5" stop-opacity="0.7"/></linearGradient>')
    out.append('<linearGradient id="panel" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff8ee"/>'
               '<stop offset="1" stop-color="#ffe3ef"/></linearGradient>')
    out.append('<linearGradient id="pinkbar" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff9fd6"/>'
               '<stop offset="0.5" stop-color="#ff5fae"/><stop offset="1" stop-color="#d42d86"/></linearGradient>')
    out.append('<linearGradient id="greenbtn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9cf27a"/>'
               '<stop offset="0.5" stop-color="#3cc43c"/><stop offset="1" stop-color="#1d7d25"/></linearGradient>')
    out.append('<linearGradient id="orangebtn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffd27a"/>'
               '<stop offset="0.5" stop-color="#ff9a1f"/><stop offset="1" stop-color="#c45a00"/></linearGradient>')
    out.append('<linearGradient id="bluebtn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#9fdcff"/>'
               '<stop offset="0.5" stop-color="#3a9cff"/><stop offset="1" stop-color="#1553b8"/></linearGradient>')
    out.append('<linearGradient id="purplebtn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e0b0ff"/>'
               '<stop offset="0.5" stop-color="#a45cf0"/><stop offset="1" stop-color="#5d23a8"/></linearGradient>')
    out.append('<linearGradient id="greybtn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#e6e2ea"/>'
               '<stop offset="0.5" stop-color="#a9a3b2"/><stop offset="1" stop-color="#6b6475"/></linearGradient>')
    out.append('<radialGradient id="glow"><stop offset="0" stop-color="#fff" stop-opacity="1"/>'
               '<stop offset="0.4" stop-color="#fff" stop-opacity="0.6"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>')
    out.append('<filter id="soft" x="-20%" y="-20%" width="140%" height="140%"><feGaussianBlur stdDeviation="1.2"/></filter>')
    out.append('<filter id="blur3" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="3"/></filter>')
    return "".join(out)


COMMON_DEFS = grad_defs()


def rounded_polygon(points, r):
    """Path through points with corners rounded by r (quadratic corners); r may be a list, one a corner."""
    n = len(points)
    radii = r if isinstance(r, (list, tuple)) else [r] * n
    d = []
    for i in range(n):
        r = radii[i]
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        def toward(a, b, dist):
            dx, dy = b[0] - a[0], b[1] - a[1]
            length = math.hypot(dx, dy) or 1
            t = min(dist, length / 2) / length
            return (a[0] + dx * t, a[1] + dy * t)
        a = toward(p1, p0, r)
        b = toward(p1, p2, r)
        d.append(("M" if i == 0 else "L") + f"{a[0]:.2f},{a[1]:.2f} Q{p1[0]:.2f},{p1[1]:.2f} {b[0]:.2f},{b[1]:.2f}")
    return " ".join(d) + " Z"


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        rad = outer if i % 2 == 0 else inner
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


# Candy silhouettes in a 55 x 55 frame: each colour its own shape.
SHAPES = {
    1: '<circle cx="27.5" cy="27.5" r="21"/>',
    2: '<rect x="7.5" y="7.5" width="40" height="40" rx="11"/>',
    3: f'<path d="{rounded_polygon([(27.5, 4), (51, 27.5), (27.5, 51), (4, 27.5)], 7)}"/>',
    4: f'<path d="{rounded_polygon(star_points(27.5, 29, 25, 12.5), 3.5)}"/>',
    5: '<path d="M27.5,48.5 C12,38 4,28 5.5,18.5 C7,9.5 19,5.5 27.5,14.5 C36,5.5 48,9.5 49.5,18.5 C51,28 43,38 27.5,48.5 Z"/>',
    "p": '<circle cx="27.5" cy="27.5" r="21"/>',
}


def shape(key, attrs):
    s = SHAPES[key]
    return s.replace("/>", f" {attrs}/>", 1)


def candy(key, clip_id):
    """A glossy candy: shadow, body, outline, highlight, sparkle."""
    _, base, light, dark = COLOURS[key]
    shadow = shape(key, 'fill="#000"')
    body = shape(key, f'fill="url(#body{key})" stroke="{dark}" stroke-width="2.4" stroke-linejoin="round"')
    return (f'<clipPath id="{clip_id}">{SHAPES[key]}</clipPath>'
            f'<g transform="translate(0,2.2)" opacity="0.28">{shadow}</g>'
            f'{body}'
            f'<g clip-path="url(#{clip_id})">'
            f'<ellipse cx="27.5" cy="50" rx="20" ry="9" fill="{light}" opacity="0.35"/>'
            f'<ellipse cx="21" cy="16" rx="12" ry="7" transform="rotate(-28 21 16)" fill="url(#gloss)"/></g>'
            f'<circle cx="37" cy="15" r="2.2" fill="#fff" opacity="0.9"/>')


def stripes(key, clip_id, vertical):
    _, base, light, dark = COLOURS[key]
    bands = []
    for c in (17, 27.5, 38):
        if vertical:
            bands.append(f'<rect x="{c - 2.6}" y="0" width="5.2" height="55" fill="#fff" opacity="0.92"/>')
        else:
            bands.append(f'<rect x="0" y="{c - 2.6}" width="55" height="5.2" fill="#fff" opacity="0.92"/>')
    arrows = []
    if vertical:
        arrows.append('<path d="M27.5,0.8 L33,7 L22,7 Z" fill="#fff" stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>' % dark)
        arrows.append('<path d="M27.5,54.2 L33,48 L22,48 Z" fill="#fff" stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>' % dark)
    else:
        arrows.append('<path d="M0.8,27.5 L7,22 L7,33 Z" fill="#fff" stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>' % dark)
        arrows.append('<path d="M54.2,27.5 L48,22 L48,33 Z" fill="#fff" stroke="%s" stroke-width="1.2" stroke-linejoin="round"/>' % dark)
    return (f'<g clip-path="url(#{clip_id})" opacity="0.9">{"".join(bands)}</g>'
            + shape(key, f'fill="none" stroke="{dark}" stroke-width="2.4" stroke-linejoin="round"')
            + "".join(arrows))


def eliminator_icon(key, clip_id, vertical):
    """Target icon of a row or column eliminator: broad bands and one bold two-headed arrow
    reaching past the candy, so the two read apart even at HUD size (about 30 units)."""
    _, base, light, dark = COLOURS[key]
    bands = "".join(
        (f'<rect x="{c - 4}" y="0" width="8" height="55" fill="#fff" opacity="0.8"/>' if vertical else
         f'<rect x="0" y="{c - 4}" width="55" height="8" fill="#fff" opacity="0.8"/>') for c in (19, 36))
    arrow = "M2,27.5 L15,16 L15,23 L40,23 L40,16 L53,27.5 L40,39 L40,32 L15,32 L15,39 Z"
    turn = ' transform="rotate(90 27.5 27.5)"' if vertical else ""
    return (candy(key, clip_id)
            + f'<g clip-path="url(#{clip_id})">{bands}</g>'
            + f'<g{turn}><path d="{arrow}" fill="#000" opacity="0.3" transform="translate(0 1.5)"/>'
            f'<path d="{arrow}" fill="#fff" stroke="{dark}" stroke-width="2.8" stroke-linejoin="round"/></g>')


def wrapped(key, clip_id):
    """T/L bomb: candy inside a bright ring with sparkles."""
    _, base, light, dark = COLOURS[key]
    inner = candy(key, clip_id)
    sparkles = "".join(
        f'<path d="{rounded_polygon(star_points(x, y, 3.6, 1.2, 4, 0), 0.3)}" fill="#fff"/>'
        for x, y in ((8, 8), (47, 9), (46, 47), (9, 46)))
    return (f'<circle cx="27.5" cy="27.5" r="25.5" fill="{light}" opacity="0.45" filter="url(#soft)"/>'
            f'<g transform="translate(27.5 27.5) scale(0.82) translate(-27.5 -27.5)">{inner}</g>'
            f'<circle cx="27.5" cy="27.5" r="23.5" fill="none" stroke="#7a4a00" stroke-width="5"/>'
            f'<circle cx="27.5" cy="27.5" r="23.5" fill="none" stroke="url(#gold)" stroke-width="3.2"/>'
            f'<circle cx="27.5" cy="27.5" r="23.5" fill="none" stroke="#fff" stroke-width="0.9" stroke-dasharray="3 5" opacity="0.9"/>'
            + sparkles)


def colour_bomb(clip_id, scale=1.0):
    rnd = random.Random(12)
    sprinkle_cols = ["#ff3b5c", "#ffd21f", "#3fcf4f", "#2f8dff", "#ff8a1f", "#ffffff", "#ff7ac8"]
    sprinkles = []
    for i in range(26):
        a = rnd.uniform(0, 2 * math.pi)
        d = math.sqrt(rnd.uniform(0, 1)) * 17
        x, y = 27.5 + d * math.cos(a), 27.5 + d * math.sin(a)
        rot = rnd.uniform(0, 180)
        col = sprinkle_cols[i % len(sprinkle_cols)]
        sprinkles.append(f'<rect x="{x - 3:.1f}" y="{y - 1:.1f}" width="6" height="2" rx="1" fill="{col}" '
                         f'transform="rotate({rot:.0f} {x:.1f} {y:.1f})"/>')
    return (f'<g transform="translate(27.5 27.5) scale({scale}) translate(-27.5 -27.5)">'
            f'<clipPath id="{clip_id}"><circle cx="27.5" cy="27.5" r="22"/></clipPath>'
            '<circle cx="27.5" cy="29.7" r="22" fill="#000" opacity="0.3"/>'
            '<circle cx="27.5" cy="27.5" r="22" fill="url(#choc)" stroke="#1a0902" stroke-width="2.4"/>'
            f'<g clip-path="url(#{clip_id})">{"".join(sprinkles)}'
            '<ellipse cx="20" cy="15" rx="12" ry="6.5" transform="rotate(-28 20 15)" fill="url(#gloss)" opacity="0.8"/></g>'
            '<circle cx="37" cy="14" r="2" fill="#fff"/></g>')


def bomb_candy(key, clip_id):
    """Countdown bomb: the candy with a dark badge where the count shows, and a lit fuse."""
    return (candy(key, clip_id) +
            '<path d="M36,9 Q41,2 47,4" fill="none" stroke="#4a2c10" stroke-width="2.4" stroke-linecap="round"/>'
            f'<path d="{rounded_polygon(star_points(47.5, 4.5, 5, 2, 6, 0), 0.5)}" fill="#ffdd33" stroke="#ff6a00" stroke-width="1"/>'
            '<circle cx="27.5" cy="18" r="12" fill="#2a1d3a" stroke="#fff" stroke-width="2" opacity="0.92"/>'
            '<circle cx="27.5" cy="18" r="12" fill="none" stroke="#000" stroke-width="0.8" opacity="0.5"/>')


def item(n):
    if n == 6:  # cherries
        return ('<path d="M20,36 Q24,18 33,8 M36,36 Q35,20 33,8" fill="none" stroke="#3d7a1c" stroke-width="2.6" stroke-linecap="round"/>'
                '<path d="M33,8 Q43,4 47,12 Q39,15 33,8 Z" fill="#5ccf3a" stroke="#2c6b14" stroke-width="1.4"/>'
                '<circle cx="18" cy="38" r="11" fill="url(#body5)" stroke="#7a0a20" stroke-width="2.2"/>'
                '<circle cx="37" cy="38" r="11" fill="url(#body5)" stroke="#7a0a20" stroke-width="2.2"/>'
                '<ellipse cx="14.5" cy="33.5" rx="4" ry="2.5" fill="#fff" opacity="0.8"/>'
                '<ellipse cx="33.5" cy="33.5" rx="4" ry="2.5" fill="#fff" opacity="0.8"/>')
    if n == 7:  # acorn
        return ('<path d="M12,24 Q27.5,62 43,24 Z" fill="#d08a3c" stroke="#6b3c10" stroke-width="2.2" stroke-linejoin="round"/>'
                '<path d="M16,27 Q27.5,50 39,27" fill="none" stroke="#f0b66a" stroke-width="2" opacity="0.8"/>'
                '<path d="M8,25 Q8,11 27.5,10 Q47,11 47,25 Z" fill="#7a4a1e" stroke="#3b2008" stroke-width="2.2" stroke-linejoin="round"/>'
                '<path d="M13,19 L42,19 M11,23 L44,23" stroke="#a0683a" stroke-width="1.4"/>'
                '<path d="M27.5,10 Q28,4 32,3" fill="none" stroke="#3b2008" stroke-width="2.4" stroke-linecap="round"/>')
    # crown
    pts = [(7, 42), (7, 18), (17, 28), (27.5, 10), (38, 28), (48, 18), (48, 42)]
    return (f'<path d="{rounded_polygon(pts, 2.5)}" fill="url(#gold)" stroke="#8a5200" stroke-width="2.2" stroke-linejoin="round"/>'
            '<rect x="7" y="40" width="41" height="7" rx="2.5" fill="url(#gold)" stroke="#8a5200" stroke-width="2"/>'
            '<circle cx="27.5" cy="31" r="4" fill="url(#body5)" stroke="#7a0a20" stroke-width="1.2"/>'
            '<circle cx="16" cy="34" r="2.8" fill="url(#body1)"/><circle cx="39" cy="34" r="2.8" fill="url(#body2)"/>'
            '<circle cx="27.5" cy="10" r="2.6" fill="#fff"/><circle cx="7" cy="18" r="2.4" fill="#fff"/><circle cx="48" cy="18" r="2.4" fill="#fff"/>')


# ---------------------------------------------------------------- obstacles
def ice_block():
    return ('<rect x="3" y="3" width="49" height="49" rx="9" fill="url(#ice)" stroke="#ffffff" stroke-width="2.6"/>'
            '<rect x="3" y="3" width="49" height="49" rx="9" fill="none" stroke="#4aa8d8" stroke-width="1" opacity="0.8"/>'
            '<path d="M9,20 Q12,9 24,8" fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" opacity="0.9"/>'
            '<path d="M40,46 L46,38 M36,46 L46,33" stroke="#fff" stroke-width="1.8" stroke-linecap="round" opacity="0.7"/>'
            '<circle cx="12" cy="26" r="1.6" fill="#fff"/>')


def chain_links(x0, y0, x1, y1, count):
    out = []
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    for i in range(count):
        t = (i + 0.5) / count
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        if i % 2 == 0:
            out.append(f'<rect x="{x - 6.5:.1f}" y="{y - 4:.1f}" width="13" height="8" rx="4" fill="none" stroke="#2e343b" stroke-width="4.4" transform="rotate({ang:.0f} {x:.1f} {y:.1f})"/>'
                       f'<rect x="{x - 6.5:.1f}" y="{y - 4:.1f}" width="13" height="8" rx="4" fill="none" stroke="url(#metal)" stroke-width="2.6" transform="rotate({ang:.0f} {x:.1f} {y:.1f})"/>')
        else:
            out.append(f'<rect x="{x - 6:.1f}" y="{y - 1.6:.1f}" width="12" height="3.2" rx="1.6" fill="url(#metal)" stroke="#2e343b" stroke-width="1.3" transform="rotate({ang:.0f} {x:.1f} {y:.1f})"/>')
    return "".join(out)


def chains(extra):
    body = chain_links(3, 3, 52, 52, 7) + chain_links(52, 3, 3, 52, 7)
    if extra:
        # A padlock whose pips count the hits left before it turns into a plain chain.
        body += ('<path d="M21,27 L21,21 Q27.5,12 34,21 L34,27" fill="none" stroke="#2e343b" stroke-width="5"/>'
                 '<path d="M21,27 L21,21 Q27.5,12 34,21 L34,27" fill="none" stroke="url(#metal)" stroke-width="3"/>'
                 '<rect x="16" y="26" width="23" height="19" rx="4" fill="url(#gold)" stroke="#7a4a00" stroke-width="1.8"/>')
        for i in range(extra):
            x = 27.5 + (i - (extra - 1) / 2) * 6.5
            body += f'<circle cx="{x:.1f}" cy="35.5" r="2.4" fill="#5a2d00"/>'
    return body


FLOOR_COLOURS = ["#7fe3cc", "#2fbfae", "#1b98b0", "#2370c0", "#3b46ae"]


def floor_layer(hits):
    """Floor under a piece: deeper colour and one more rim line for every hit left.
    The piece covers the middle, so the rim carries the count."""
    col = FLOOR_COLOURS[min(hits, 5) - 1]
    out = [f'<rect x="1.5" y="1.5" width="52" height="52" rx="8" fill="{col}" opacity="0.92"/>',
           '<rect x="4" y="3" width="47" height="10" rx="5" fill="url(#gloss)" opacity="0.45"/>',
           '<rect x="1.5" y="1.5" width="52" height="52" rx="8" fill="none" stroke="#0b4f5c" stroke-width="2"/>']
    for i in range(hits):
        inset = 4.5 + i * 2.6
        out.append(f'<rect x="{inset}" y="{inset}" width="{55 - 2 * inset}" height="{55 - 2 * inset}" rx="{max(3, 7 - i)}" '
                   f'fill="none" stroke="#ffffff" stroke-width="1.3" opacity="0.85"/>')
    out.append('<path d="M5,13 Q6,5 14,4.5" fill="none" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/>')
    return "".join(out)


def stone(hits):
    """A stone block: every hit taken adds a crack and knocks off a corner; studs count the hits left."""
    cracks = [
        "M9,19 L18,24 L21,34 L17,40",
        "M46,13 L37,22 L40,30 L31,36",
        "M20,48 L25,39 L33,42 L36,49",
        "M8,33 L19,36 L27,28 L37,31 L46,41",
    ]
    taken = 5 - max(1, min(hits, 5))
    # corners knocked off, in order: upper-right, lower-left, upper-left, lower-right
    chips = [(52, 3, -1, 1), (3, 52, 1, -1), (3, 3, 1, 1), (52, 52, -1, -1)][:taken]
    pts, radii = [], []
    for corner in ((3, 3), (52, 3), (52, 52), (3, 52)):
        chip = next((c for c in chips if (c[0], c[1]) == corner), None)
        x, y = corner
        if chip:
            _, _, sx, sy = chip
            if corner in ((3, 3), (52, 52)):
                pts += [(x, y + sy * 14), (x + sx * 4, y + sy * 8), (x + sx * 8, y + sy * 5), (x + sx * 14, y)]
            else:
                pts += [(x + sx * 14, y), (x + sx * 8, y + sy * 4), (x + sx * 5, y + sy * 9), (x, y + sy * 14)]
            radii += [1.2, 0.8, 0.8, 1.2]
        else:
            pts.append(corner)
            radii.append(8)
    body = rounded_polygon(pts, radii)
    light = ["#e4ddd3", "#d4ccc1", "#c8bfb3", "#bbb1a4", "#b0a597"][taken]
    out = [f'<linearGradient id="stn" x1="0" y1="0" x2="0.3" y2="1"><stop offset="0" stop-color="{light}"/>'
           '<stop offset="0.6" stop-color="#8f877d"/><stop offset="1" stop-color="#5a5249"/></linearGradient>',
           f'<path d="{body}" fill="#000" opacity="0.3" transform="translate(0 2.5)"/>',
           f'<path d="{body}" fill="url(#stn)" stroke="#3a332b" stroke-width="2.4" stroke-linejoin="round"/>',
           '<path d="M9,15 Q10,9 17,8 L36,8" fill="none" stroke="#f6f1ea" stroke-width="2.4" stroke-linecap="round" opacity="0.8"/>',
           '<circle cx="15" cy="30" r="3" fill="#6f685f" opacity="0.5"/><circle cx="39" cy="38" r="4" fill="#6f685f" opacity="0.45"/>']
    for c in cracks[:taken]:
        out.append(f'<path d="{c}" fill="none" stroke="#231e19" stroke-width="2.8" stroke-linejoin="round" stroke-linecap="round"/>')
        out.append(f'<path d="{c}" fill="none" stroke="#f0ebe2" stroke-width="0.9" transform="translate(1 1)" opacity="0.7"/>')
    for i in range(max(1, min(hits, 5))):
        x = 27.5 + (i - (hits - 1) / 2) * 8
        out.append(f'<circle cx="{x:.1f}" cy="46" r="3.1" fill="url(#gold)" stroke="#5a3a00" stroke-width="1.1"/>')
    return "".join(out)


def collect_marker(size=40):
    c = size / 2
    return (f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="none" stroke="#7a4a00" stroke-width="6"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="none" stroke="url(#gold)" stroke-width="4"/>'
            f'<path d="{rounded_polygon(star_points(size - 9, 9, 8, 3.5), 1)}" fill="url(#gold)" stroke="#7a4a00" stroke-width="1.4"/>')


# ---------------------------------------------------------------- board frame pieces
def border_piece(mask):
    # Quadrants of the 56-unit piece around a lattice corner: bit 1 upper-left cell,
    # 2 upper-right, 4 lower-left, 8 lower-right. The game places the piece half a unit
    # right of and above the corner, so the corner sits at (27.5, 28.5) here. Bands
    # stroked around the filled quadrants form the frame; the game hides what falls over
    # the cells. Every band is opaque so that neighbouring pieces, which overlap by one
    # unit, join without seams.
    cx, cy = 27.5, 28.5
    quads = {1: (-60, -60, cx, cy), 2: (cx, -60, 116, cy), 4: (-60, cy, cx, 116), 8: (cx, cy, 116, 116)}
    rects = [quads[b] for b in (1, 2, 4, 8) if mask & b]
    def band(outset, colour):
        return "".join(f'<rect x="{x0}" y="{y0}" width="{x1 - x0}" height="{y1 - y0}" fill="{colour}" '
                       f'stroke="{colour}" stroke-width="{2 * outset}" stroke-linejoin="round"/>'
                       for x0, y0, x1, y1 in rects)
    return band(12, "#7c1f55") + band(10.5, "#d9488f") + band(8, "#ff8cc6") + band(5.5, "#fff3f9") + band(2.5, "#ffc9e4")


# ---------------------------------------------------------------- effects
def burst(key):
    _, base, light, dark = COLOURS[key]
    rays = rounded_polygon(star_points(40, 40, 38, 16, 8, -90), 3)
    drops = "".join(f'<circle cx="{40 + 30 * math.cos(math.radians(a)):.1f}" cy="{40 + 30 * math.sin(math.radians(a)):.1f}" r="3.5" fill="{light}"/>'
                    for a in range(22, 360, 45))
    return (f'<path d="{rays}" fill="{base}" opacity="0.85"/>'
            f'<path d="{rounded_polygon(star_points(40, 40, 26, 12, 8, -67), 2)}" fill="{light}"/>'
            f'<circle cx="40" cy="40" r="12" fill="#fff"/>' + drops)


def explosion(i):
    if i == 0:
        return (f'<circle cx="85" cy="85" r="80" fill="#ffb52e" opacity="0.45" filter="url(#blur3)"/>'
                f'<path d="{rounded_polygon(star_points(85, 85, 82, 38, 12), 4)}" fill="#ff8a1f"/>'
                f'<path d="{rounded_polygon(star_points(85, 85, 60, 30, 12, -75), 4)}" fill="#ffd84a"/>'
                '<circle cx="85" cy="85" r="28" fill="#fffbe0"/>')
    if i == 1:
        return ('<circle cx="85" cy="85" r="70" fill="none" stroke="#fff6c8" stroke-width="14" opacity="0.9"/>'
                '<circle cx="85" cy="85" r="70" fill="none" stroke="#ffffff" stroke-width="5"/>'
                '<circle cx="85" cy="85" r="78" fill="none" stroke="#ffb52e" stroke-width="3" opacity="0.7"/>')
    rnd = random.Random(5)
    cols = ["#ff3b5c", "#ffd21f", "#3fcf4f", "#2f8dff", "#ff8a1f", "#ffffff"]
    out = []
    for k in range(28):
        a = rnd.uniform(0, 2 * math.pi)
        d = rnd.uniform(45, 78)
        x, y = 85 + d * math.cos(a), 85 + d * math.sin(a)
        out.append(f'<path d="{rounded_polygon(star_points(x, y, rnd.uniform(5, 9), 2.5, 4, math.degrees(a)), 0.8)}" fill="{cols[k % 6]}"/>')
    return "".join(out)


def beam(frame):
    rnd = random.Random(frame * 31)
    strength = [0.5, 0.85, 1.0, 1.0, 0.9, 0.45][frame - 1]
    pts = []
    n = 14
    for i in range(n + 1):
        x = 408 * i / n
        y = 20 + (rnd.uniform(-8, 8) if 0 < i < n else 0)
        pts.append(f"{x:.1f},{y:.1f}")
    line = " ".join(pts)
    return (f'<g opacity="{strength}">'
            '<rect x="0" y="9" width="408" height="22" rx="11" fill="#ff7ac8" opacity="0.35" filter="url(#blur3)"/>'
            '<rect x="0" y="14" width="408" height="12" rx="6" fill="#bfe8ff" opacity="0.7"/>'
            f'<polyline points="{line}" fill="none" stroke="#8fd8ff" stroke-width="6" stroke-linejoin="round" opacity="0.8"/>'
            f'<polyline points="{line}" fill="none" stroke="#ffffff" stroke-width="2.5" stroke-linejoin="round"/>'
            '<rect x="0" y="18" width="408" height="4" rx="2" fill="#fff"/></g>')


def glow_ring(frame, frames=8):
    t = frame / frames
    r = 8 + 18 * t
    return (f'<circle cx="27.5" cy="27.5" r="{r:.1f}" fill="url(#glow)" opacity="{1 - t * 0.8:.2f}"/>'
            f'<circle cx="27.5" cy="27.5" r="{r:.1f}" fill="none" stroke="#fff" stroke-width="{3 * (1 - t) + 0.5:.1f}" opacity="{1 - t:.2f}"/>')


def ice_shards(frame, frames=6):
    t = frame / frames
    rnd = random.Random(3)
    out = []
    if frame == 1:
        out.append('<circle cx="40" cy="40" r="26" fill="url(#glow)" opacity="0.9"/>')
    for k in range(9):
        a = 2 * math.pi * k / 9 + rnd.uniform(-0.2, 0.2)
        d = 6 + 30 * t
        x, y = 40 + d * math.cos(a), 40 + d * math.sin(a)
        s = rnd.uniform(5, 9) * (1 - 0.4 * t)
        rot = math.degrees(a) + 200 * t
        pts = [(x - s, y - s * 0.5), (x + s * 0.7, y - s * 0.8), (x + s * 0.9, y + s * 0.6), (x - s * 0.4, y + s)]
        d_ = "M" + " L".join(f"{px:.1f},{py:.1f}" for px, py in pts) + " Z"
        out.append(f'<path d="{d_}" fill="#e6f9ff" stroke="#5ab8e6" stroke-width="1.2" opacity="{1 - t * 0.85:.2f}" transform="rotate({rot:.0f} {x:.1f} {y:.1f})"/>')
    return "".join(out)


def sparkle_frame(frame, frames=5):
    t = frame / frames
    s = 6 + 16 * math.sin(math.pi * t)
    return (f'<path d="{rounded_polygon(star_points(27.5, 27.5, s, s * 0.25, 4, 0), 0.5)}" fill="#fff" opacity="{1 - t * 0.6:.2f}"/>'
            f'<circle cx="27.5" cy="27.5" r="{s * 0.45:.1f}" fill="url(#glow)"/>')


# ---------------------------------------------------------------- UI helpers
def text(x, y, size, content, fill="#ffffff", stroke="#7a1f52", sw=None, anchor="middle", extra=""):
    sw = sw if sw is not None else max(2, size * 0.14)
    return (f'<text x="{x}" y="{y}" font-size="{size}" {FONT} text-anchor="{anchor}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw:.1f}" stroke-linejoin="round" paint-order="stroke" {extra}>{content}</text>')


def round_button(size, grad, icon, ring="#ffffff"):
    c = size / 2
    return (f'<circle cx="{c}" cy="{c + 3}" r="{c - 4}" fill="#000" opacity="0.3"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="url(#{grad})" stroke="{ring}" stroke-width="4"/>'
            f'<circle cx="{c}" cy="{c}" r="{c - 4}" fill="none" stroke="#5a1f3c" stroke-width="1.2" opacity="0.6"/>'
            f'<ellipse cx="{c}" cy="{c * 0.55}" rx="{c * 0.6}" ry="{c * 0.28}" fill="url(#gloss)" opacity="0.7"/>'
            + icon)


def pill(w, h, grad, label, size, stroke="#5a1f3c", y_text=None):
    y_text = y_text if y_text is not None else h / 2 + size * 0.36
    r = h / 2 - 3
    return (f'<rect x="3" y="6" width="{w - 6}" height="{h - 8}" rx="{r}" fill="#000" opacity="0.3"/>'
            f'<rect x="3" y="3" width="{w - 6}" height="{h - 8}" rx="{r}" fill="url(#{grad})" stroke="#ffffff" stroke-width="4"/>'
            f'<rect x="12" y="8" width="{w - 24}" height="{(h - 8) * 0.38}" rx="{r * 0.6}" fill="url(#gloss)" opacity="0.6"/>'
            + text(w / 2, y_text - 2, size, label, stroke=stroke))


def banner(w, h, grad, label, size, sub=None):
    """A glossy ribbon banner: folded tails behind a candy pill, a dark rim and sparkles."""
    top, bottom = 12, h - 22
    ph = bottom - top
    tails = ""
    for side in (-1, 1):
        x0 = w / 2 + side * (w / 2 - 2)
        x1 = w / 2 + side * (w / 2 - 58)
        d = (f"M{x1},{top + 30} L{x0},{top + 30} L{x0 - side * 16},{top + 30 + (ph + 10) / 2} "
             f"L{x0},{bottom + 14} L{x1},{bottom + 14} Z")
        tails += (f'<path d="{d}" fill="url(#{grad})" stroke="#4a1834" stroke-width="3" stroke-linejoin="round"/>'
                  f'<path d="{d}" fill="#000" opacity="0.25"/>')
    sparks = "".join(f'<path d="{rounded_polygon(star_points(x, y, r, r * 0.3, 4, 0), 0.4)}" fill="#fff" opacity="0.95"/>'
                     for x, y, r in ((46, 20, 8), (w - 50, 18, 6), (w - 36, bottom - 4, 7), (60, bottom + 2, 5)))
    body = (tails +
            f'<rect x="28" y="{top + 5}" width="{w - 56}" height="{ph}" rx="{ph / 2}" fill="#000" opacity="0.3" filter="url(#soft)"/>'
            f'<rect x="28" y="{top}" width="{w - 56}" height="{ph}" rx="{ph / 2}" fill="url(#{grad})" stroke="#4a1834" stroke-width="9"/>'
            f'<rect x="28" y="{top}" width="{w - 56}" height="{ph}" rx="{ph / 2}" fill="none" stroke="#fff" stroke-width="4.5"/>'
            f'<rect x="46" y="{top + 6}" width="{w - 92}" height="{ph * 0.36}" rx="{ph * 0.18}" fill="url(#gloss)" opacity="0.6"/>'
            f'<rect x="40" y="{bottom - 12}" width="{w - 80}" height="6" rx="3" fill="#000" opacity="0.12"/>')
    mid = top + ph / 2
    if sub:
        body += text(w / 2, mid + 2, size, label, sw=size * 0.2) + text(w / 2, mid + size * 0.72, size * 0.42, sub, stroke="#4a1834")
    else:
        body += text(w / 2, mid + size * 0.34, size, label, sw=size * 0.2, stroke="#4a1834")
    return body + sparks


def star_shape(cx, cy, r, fill="url(#gold)", stroke="#8a5200", sw=2.2, rot=-90):
    return (f'<path d="{rounded_polygon(star_points(cx, cy, r, r * 0.5, 5, rot), r * 0.12)}" fill="{fill}" stroke="{stroke}" '
            f'stroke-width="{sw}" stroke-linejoin="round"/>')


def gold_star(size, tilt):
    c = size / 2
    r = c - 6
    return (f'<circle cx="{c}" cy="{c}" r="{c - 2}" fill="url(#glow)" opacity="0.6"/>'
            f'<g transform="rotate({tilt} {c} {c})">{star_shape(c, c + 2, r, "#000", "none", 0)}'
            f'<g opacity="0.3"></g>{star_shape(c, c, r, sw=3)}'
            f'<path d="{rounded_polygon(star_points(c - r * 0.15, c - r * 0.2, r * 0.45, r * 0.22), 2)}" fill="#fff" opacity="0.55"/></g>')


def panel(w, h, title=None, border="#ff5fae"):
    body = (f'<rect x="6" y="12" width="{w - 12}" height="{h - 16}" rx="26" fill="#000" opacity="0.28"/>'
            f'<rect x="6" y="6" width="{w - 12}" height="{h - 16}" rx="26" fill="url(#panel)" stroke="{border}" stroke-width="6"/>'
            f'<rect x="14" y="14" width="{w - 28}" height="{h - 32}" rx="20" fill="none" stroke="#fff" stroke-width="3" opacity="0.9"/>')
    if title:
        body += text(w / 2, 48, 30, title, fill="#ffffff", stroke="#c2317c")
    return body


# ---------------------------------------------------------------- backgrounds
BG_PALETTES = [
    ("#ffd9b8", "#ff9ec4", "#ffb58a", "#f57aa8"),  # peach
    ("#ffe0f0", "#d99cff", "#f7a8d8", "#b77ce8"),  # lilac
    ("#d9fff0", "#8fe0d0", "#7fd6a8", "#4cb892"),  # mint
    ("#d8f0ff", "#8ec5ff", "#9fd9ff", "#5f9ee8"),  # sky
    ("#fff1c2", "#ffb35c", "#ffc977", "#f08a3c"),  # sunset
    ("#fffbd0", "#ffe066", "#d6e86a", "#a6cc4a"),  # lemon
    ("#ffe3e3", "#ff8f9f", "#ffb0b8", "#e8687e"),  # rose
    ("#dff7ff", "#9f8cff", "#8cd6e8", "#6a7ad8"),  # dusk
    ("#fff0dc", "#d9a066", "#e8c08a", "#b0764a"),  # caramel
    ("#f0ffe0", "#ff9ec4", "#a8e890", "#7ccf6a"),  # strawberry field
]


def background(w, h, pal, seed, extra=""):
    top, bottom, hill1, hill2 = pal
    rnd = random.Random(seed)
    bokeh = []
    for _ in range(26):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.8)
        r = rnd.uniform(10, 60)
        bokeh.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="#fff" opacity="{rnd.uniform(0.08, 0.25):.2f}"/>')
    def hill(y, amp, colour, phase, opacity):
        pts = [f"M0,{h}"]
        for i in range(0, 21):
            x = w * i / 20
            yy = y + amp * math.sin(i / 20 * math.pi * 2.2 + phase)
            pts.append(f"L{x:.0f},{yy:.0f}")
        pts.append(f"L{w},{h} Z")
        return f'<path d="{" ".join(pts)}" fill="{colour}" opacity="{opacity}"/>'
    lollipops = []
    for i in range(4):
        x = rnd.uniform(20, w - 20)
        y = h * rnd.uniform(0.8, 0.9)
        r = rnd.uniform(14, 24)
        lollipops.append(f'<rect x="{x - 2:.0f}" y="{y:.0f}" width="4" height="{h:.0f}" fill="#fff" opacity="0.8"/>'
                         f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r:.0f}" fill="{hill2}" stroke="#fff" stroke-width="4" opacity="0.85"/>'
                         f'<path d="M{x - r * 0.6:.0f},{y:.0f} A{r * 0.6:.0f},{r * 0.6:.0f} 0 0 1 {x + r * 0.6:.0f},{y:.0f}" fill="none" stroke="#fff" stroke-width="3" opacity="0.7"/>')
    return (f'<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'
            f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
            f'<g filter="url(#soft)">{"".join(bokeh)}</g>'
            + hill(h * 0.78, 22, hill1, seed, 0.75) + "".join(lollipops) + hill(h * 0.86, 16, hill2, seed * 1.7, 0.9)
            + hill(h * 0.93, 10, "#ffffff", seed * 0.6, 0.35) + extra)


# ---------------------------------------------------------------- worlds and pages
WORLDS = [
    ("Candy Meadow", "#8fe07a", "#4cae3c", "#ff7ac8"),
    ("Choco Hills", "#c08a5a", "#7a4a22", "#ffd21f"),
    ("Frosty Peaks", "#d8f4ff", "#7fc6ef", "#2f8dff"),
    ("Jelly Shore", "#ffd0a0", "#ff8a6a", "#a45cf0"),
]


def world_picture(k):
    name, land, shade, accent = WORLDS[k]
    rnd = random.Random(40 + k)
    deco = []
    if k == 0:
        for x, y, c in ((120, 170, "#ff3b5c"), (215, 150, "#2f8dff"), (170, 200, "#ffd21f")):
            deco.append(f'<rect x="{x - 3}" y="{y}" width="6" height="60" fill="#fff"/>'
                        f'<circle cx="{x}" cy="{y}" r="24" fill="{c}" stroke="#fff" stroke-width="5"/>'
                        f'<path d="M{x - 14},{y} A14,14 0 0 1 {x + 14},{y}" fill="none" stroke="#fff" stroke-width="4"/>')
    elif k == 1:
        for x, h_ in ((110, 110), (185, 150), (255, 100)):
            deco.append(f'<path d="M{x - 60},240 L{x},{240 - h_} L{x + 60},240 Z" fill="#6b3a1a" stroke="#3b1d08" stroke-width="3" stroke-linejoin="round"/>'
                        f'<path d="M{x - 20},{240 - h_ + 40} L{x},{240 - h_} L{x + 20},{240 - h_ + 40} Q{x},{240 - h_ + 52} {x - 20},{240 - h_ + 40} Z" fill="#fff3e0"/>')
    elif k == 2:
        for x, h_ in ((105, 120), (180, 165), (250, 115)):
            deco.append(f'<path d="M{x - 55},240 L{x},{240 - h_} L{x + 55},240 Z" fill="#bfe8ff" stroke="#4a9fd8" stroke-width="3" stroke-linejoin="round"/>'
                        f'<path d="M{x - 18},{240 - h_ + 36} L{x},{240 - h_} L{x + 18},{240 - h_ + 36} Z" fill="#fff"/>')
        deco.append('<circle cx="180" cy="75" r="22" fill="#ff7ac8" stroke="#fff" stroke-width="4"/>'
                    '<path d="M160,82 L180,140 L200,82 Z" fill="#e8b070" stroke="#a86a30" stroke-width="3"/>')
    else:
        deco.append('<path d="M60,230 Q170,180 290,230 Z" fill="#5fc8ff" opacity="0.8"/>')
        for x, c in ((120, "#ff3b5c"), (170, "#3fcf4f"), (225, "#ffd21f")):
            deco.append(f'<ellipse cx="{x}" cy="175" rx="22" ry="30" fill="{c}" stroke="#fff" stroke-width="4"/>'
                        f'<ellipse cx="{x - 7}" cy="163" rx="7" ry="10" fill="#fff" opacity="0.6"/>')
    sprinkles = "".join(f'<circle cx="{rnd.uniform(60, 280):.0f}" cy="{rnd.uniform(215, 285):.0f}" r="3" fill="{accent}" opacity="0.9"/>' for _ in range(14))
    sponge, jam = [("#ffd08a", "#ff6fae"), ("#7a4422", "#fff0d8"), ("#a8dcf5", "#ffffff"), ("#ff9fb0", "#ffe066")][k]
    cake = (f'<path d="M27,250 L31,306 Q170,366 309,306 L313,250 Z" fill="{sponge}" stroke="{shade}" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M30,282 Q170,346 310,282 L310,293 Q170,357 30,293 Z" fill="{jam}" opacity="0.9"/>'
            f'<path d="M34,306 Q170,362 306,306" fill="none" stroke="#000" stroke-width="5" opacity="0.12"/>')
    drips = "".join(f'<path d="M{x - 8},{y} Q{x - 8},{y + d} {x},{y + d} Q{x + 8},{y + d} {x + 8},{y} Z" fill="{land}"/>'
                    for x, y, d in ((62, 286, 16), (112, 298, 22), (205, 300, 15), (268, 290, 20)))
    return (f'<circle cx="170" cy="210" r="165" fill="url(#glow)" opacity="0.55"/>'
            f'<ellipse cx="170" cy="334" rx="150" ry="24" fill="#000" opacity="0.18" filter="url(#blur3)"/>'
            + cake +
            f'<path d="M25,250 Q30,175 170,168 Q310,175 315,250 Q300,300 170,305 Q40,300 25,250 Z" fill="{land}" stroke="{shade}" stroke-width="6"/>'
            f'<path d="M40,262 Q170,300 300,262 Q290,292 170,298 Q50,292 40,262 Z" fill="{shade}" opacity="0.6"/>'
            + drips
            + "".join(deco) + sprinkles
            + f'<rect x="55" y="318" width="230" height="50" rx="25" fill="url(#pinkbar)" stroke="#fff" stroke-width="4"/>'
            + text(170, 352, 28, name))


def cloud():
    puffs = [(90, 150, 70), (170, 110, 85), (260, 140, 75), (320, 180, 55), (60, 195, 50), (190, 190, 80), (120, 210, 60), (270, 215, 60)]
    shadow = "".join(f'<circle cx="{x}" cy="{y + 10}" r="{r}" fill="#8a8fb8" opacity="0.35"/>' for x, y, r in puffs)
    body = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff"/>' for x, y, r in puffs)
    shade = "".join(f'<circle cx="{x}" cy="{y + 18}" r="{r * 0.8}" fill="#e3e6f7"/>' for x, y, r in puffs[4:])
    lock = ('<path d="M150,130 L150,115 Q170,85 190,115 L190,130" fill="none" stroke="#6b6475" stroke-width="10"/>'
            '<rect x="140" y="128" width="60" height="48" rx="10" fill="url(#greybtn)" stroke="#4b4455" stroke-width="3"/>'
            '<circle cx="170" cy="148" r="6" fill="#3b3445"/><rect x="167" y="150" width="6" height="14" rx="3" fill="#3b3445"/>')
    return shadow + body + shade + lock


def level_button(stars, locked=False):
    """A jelly tile: the game writes the number on its upper half; the stars sit in a tray below."""
    def tile(grad, rim):
        return (f'<rect x="6" y="9" width="78" height="78" rx="24" fill="#000" opacity="0.3" filter="url(#soft)"/>'
                f'<rect x="6" y="5" width="78" height="78" rx="24" fill="url(#{grad})" stroke="#4a1834" stroke-width="6"/>'
                f'<rect x="6" y="5" width="78" height="78" rx="24" fill="none" stroke="{rim}" stroke-width="3.2"/>'
                f'<rect x="15" y="11" width="60" height="24" rx="12" fill="url(#gloss)" opacity="0.7"/>'
                '<circle cx="70" cy="22" r="2.4" fill="#fff" opacity="0.9"/>')
    if locked:
        return (tile("greybtn", "#f4f0f8") +
                '<path d="M35,44 L35,35 Q45,20 55,35 L55,44" fill="none" stroke="#3b3445" stroke-width="7"/>'
                '<path d="M35,44 L35,35 Q45,20 55,35 L55,44" fill="none" stroke="#a9a3b2" stroke-width="3"/>'
                '<rect x="27" y="41" width="36" height="29" rx="7" fill="url(#gold)" stroke="#7a4a00" stroke-width="2.4"/>'
                '<circle cx="45" cy="53" r="4.2" fill="#5a2d00"/><rect x="43" y="54" width="4" height="9" rx="2" fill="#5a2d00"/>')
    out = tile("pinkbar", "#fff6fb")
    out += '<rect x="17" y="60" width="56" height="19" rx="9.5" fill="#7a0f4c" opacity="0.45"/>'
    for i, (x, y) in enumerate(((28, 70), (45, 68.5), (62, 70))):
        lit = i < stars
        out += star_shape(x, y, 9 if i != 1 else 10, "url(#gold)" if lit else "#c9a9ba", "#8a5200" if lit else "#7a5a6a", 1.6)
    return out


def well(x, y, w, h, r=16):
    """A recessed slot in a panel: dark inset with a shadow on top and a light lip below."""
    return (f'<rect x="{x}" y="{y + 1.5}" width="{w}" height="{h}" rx="{r}" fill="#fff" opacity="0.35"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="url(#welld)"/>'
            f'<rect x="{x + 1.5}" y="{y + 1.5}" width="{w - 3}" height="{h - 3}" rx="{r - 1.5}" fill="none" '
            f'stroke="#5a0e3a" stroke-width="3" opacity="0.35"/>')


def hud_panel():
    """The upper HUD: a glossy berry panel hanging from the top edge, with three inset slots."""
    body = "M0,0 L480,0 L480,50 Q480,70 458,70 L22,70 Q0,70 0,50 Z"
    defs = ('<linearGradient id="hudbody" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff9ad6"/>'
            '<stop offset="0.45" stop-color="#f2559f"/><stop offset="1" stop-color="#b8236f"/></linearGradient>'
            '<linearGradient id="welld" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6d1045" stop-opacity="0.7"/>'
            '<stop offset="1" stop-color="#a3286a" stop-opacity="0.45"/></linearGradient>'
            '<radialGradient id="movesd" cx="0.4" cy="0.3" r="0.8"><stop offset="0" stop-color="#ffb3e0"/>'
            '<stop offset="0.45" stop-color="#e0408e"/><stop offset="1" stop-color="#7a0f4c"/></radialGradient>')
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" opacity="0.16"/>'
                   for x, y, r in ((180, 14, 5), (196, 52, 3), (300, 20, 4), (288, 54, 6), (170, 38, 3), (310, 44, 2.5)))
    return (defs +
            f'<path d="{body}" fill="#000" opacity="0.28" transform="translate(0 5)" filter="url(#soft)"/>'
            f'<path d="{body}" fill="url(#hudbody)" stroke="#8a1450" stroke-width="3"/>'
            '<path d="M4,0 L476,0 L476,24 Q240,34 4,24 Z" fill="url(#gloss)" opacity="0.4"/>'
            '<path d="M3,47 Q3,66 22,66 L458,66 Q477,66 477,47" fill="none" stroke="#ffd6ee" stroke-width="2" opacity="0.8"/>'
            + dots
            + well(12, 7, 156, 56) + text(90, 22, 13, "SCORE", fill="#ffe9f6", stroke="#7a0f4c", sw=3)
            + well(312, 7, 156, 58) + text(390, 19, 11, "TARGETS", fill="#ffe9f6", stroke="#7a0f4c", sw=2.5)
            # moves badge: a glossy candy disc hanging below the panel edge
            + '<circle cx="240" cy="39" r="37" fill="#000" opacity="0.25" filter="url(#soft)"/>'
            '<circle cx="240" cy="36" r="36" fill="#fff5fb" stroke="#8a1450" stroke-width="2.5"/>'
            '<circle cx="240" cy="36" r="30" fill="url(#movesd)" stroke="#7a0f4c" stroke-width="1.5"/>'
            '<ellipse cx="240" cy="20" rx="20" ry="9" fill="url(#gloss)" opacity="0.65"/>'
            + text(240, 60, 10.5, "MOVES", fill="#fff", stroke="#5a0e3a", sw=2.5))


def hint_panel(title1, title2, picture):
    return panel(360, 140, border="#ff5fae") + picture + text(240, 62, 21, title1, stroke="#c2317c") + text(240, 92, 21, title2, stroke="#c2317c")


def put(kind, cx, cy, scale, cid):
    """One 55-unit picture drawn at (cx, cy) at the given scale."""
    return f'<g transform="translate({cx - 27.5 * scale:.1f} {cy - 27.5 * scale:.1f}) scale({scale})">{kind(cid)}</g>'


def double_arrow(x1, y1, x2, y2, width=11):
    """A white two-headed arrow with the tutorial arrow's pink outline."""
    length = math.hypot(x2 - x1, y2 - y1)
    ang = math.degrees(math.atan2(y2 - y1, x2 - x1))
    h, w, head = length / 2, width / 2, width * 1.05
    pts = [(-h, 0), (-h + head, -w - 4), (-h + head, -w / 2), (h - head, -w / 2), (h - head, -w - 4), (h, 0),
           (h - head, w + 4), (h - head, w / 2), (-h + head, w / 2), (-h + head, w + 4)]
    d = "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in pts) + " Z"
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    return (f'<g transform="translate({mx:.1f} {my:.1f}) rotate({ang:.0f})">'
            f'<path d="{d}" fill="#000" opacity="0.25" transform="translate(1 2)"/>'
            f'<path d="{d}" fill="#fff" stroke="#ff3d9a" stroke-width="2.6" stroke-linejoin="round"/></g>')


def swap_glow(x1, y1, x2, y2, size):
    """A soft highlight behind the two pieces the player swaps."""
    x, y = min(x1, x2) - size / 2 - 4, min(y1, y2) - size / 2 - 4
    w, h = abs(x2 - x1) + size + 8, abs(y2 - y1) + size + 8
    r = min(w, h) / 2
    return (f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r:.1f}" fill="#fff6a8" opacity="0.9"/>'
            f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{r:.1f}" fill="none" stroke="#ffb020" '
            f'stroke-width="2.4" stroke-dasharray="5 3.5"/>')


def big_arrow(x, y):
    """The fat 'becomes' arrow between the move and its result."""
    d = f"M{x},{y - 8} L{x + 20},{y - 8} L{x + 20},{y - 17} L{x + 40},{y} L{x + 20},{y + 17} L{x + 20},{y + 8} L{x},{y + 8} Z"
    return (f'<path d="{d}" fill="#000" opacity="0.2" transform="translate(1.5 2.5)"/>'
            f'<path d="{d}" fill="url(#orangebtn)" stroke="#a84300" stroke-width="2.4" stroke-linejoin="round"/>'
            f'<path d="M{x + 3},{y - 5} L{x + 21},{y - 5}" stroke="#fff" stroke-width="2.5" stroke-linecap="round" opacity="0.7"/>')


def result_glow(cx, cy, r):
    rays = rounded_polygon(star_points(cx, cy, r, r * 0.55, 10), 2)
    sparks = "".join(f'<path d="{rounded_polygon(star_points(cx + dx, cy + dy, 5.5, 1.6, 4, 0), 0.4)}" fill="#fff" '
                     f'stroke="#ffb020" stroke-width="1"/>'
                     for dx, dy in ((-r * 0.8, -r * 0.62), (r * 0.85, -r * 0.45), (r * 0.7, r * 0.75)))
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#glow)"/>'
            f'<path d="{rays}" fill="#fff3b8" opacity="0.5"/>' + sparks)


def hint_picture(kind):
    """Tutorial card: a headline, the move shown large on a mini board, and what it makes."""
    c = lambda colour: (lambda cid: candy(colour, cid))
    w, h = 400, 170
    out = [panel(w, h, border="#ff5fae")]
    if kind == 3:
        title = "Swap to make a line of 3!"
        # Level 1's first move as its board shows it: the green below the star goes up
        # between the two greens of the row above.
        s, step, y0, y1, x0 = 0.66, 40, 84, 126, 44
        row = [c(2), c(4), c(2), c(3)]
        out.append(f'<rect x="{x0 - 24}" y="{y0 - 24}" width="{step * 4 + 8}" height="48" rx="12" fill="#5a1f3c" opacity="0.12"/>')
        out.append(swap_glow(x0 + step, y0, x0 + step, y1, 36))
        out += [put(k, x0 + i * step, y0, s, f"a{i}") for i, k in enumerate(row)]
        out.append(put(c(2), x0 + step, y1, s, "up"))
        out.append(double_arrow(x0 + step + 22, y0 - 6, x0 + step + 22, y1 + 6))
        out.append(big_arrow(214, 108))
        out.append(result_glow(318, 108, 58))
        out += [put(c(2), 280 + i * 38, 108, 0.66, f"r{i}") for i in range(3)]
    elif kind in (4, 5):
        n = kind
        title = "Line up 4 for a striped candy!" if n == 4 else "Line up 5 for a colour bomb!"
        colour = 2 if n == 4 else 4
        odd = 3 if n == 4 else 1
        s = 0.62 if n == 4 else 0.56
        step = 38 if n == 4 else 34
        x0, y0, y1 = 36, 84, 126
        gap = 2
        out.append(f'<rect x="{x0 - 23}" y="{y1 - 23}" width="{step * (n - 1) + 46}" height="46" rx="12" fill="#5a1f3c" opacity="0.12"/>')
        out.append(swap_glow(x0 + gap * step, y0, x0 + gap * step, y1, 34))
        out += [put(c(odd) if i == gap else c(colour), x0 + i * step, y1, s, f"a{i}") for i in range(n)]
        out.append(put(c(colour), x0 + gap * step, y0, s, "up"))
        out.append(double_arrow(x0 + gap * step + 21, y0 - 6, x0 + gap * step + 21, y1 + 6))
        ax = x0 + (n - 1) * step + 30
        out.append(big_arrow(ax, 108))
        rx = (ax + 40 + w - 14) / 2
        out.append(result_glow(rx, 108, 54))
        special = (lambda cid: candy(colour, cid) + stripes(colour, cid, False)) if n == 4 else (lambda cid: colour_bomb(cid))
        out.append(put(special, rx, 108, 1.15, "res"))
    else:
        title = "T or L shape: wrapped candy!"
        s, step = 0.6, 34
        cx, yb = 84, 134
        # column of two above the corner, row to the right of it; the corner piece is swapped in from the left
        out.append(swap_glow(cx - step, yb, cx, yb, 32))
        out += [put(c(5), cx, yb - step * (i + 1), s, f"v{i}") for i in range(2)]
        out += [put(c(5), cx + step * (i + 1), yb, s, f"h{i}") for i in range(2)]
        out.append(put(c(3), cx, yb, s, "odd"))
        out.append(put(c(5), cx - step, yb, s, "in"))
        out.append(double_arrow(cx - step - 4, yb + 2, cx + 4, yb + 2, 9))
        out.append(big_arrow(200, 108))
        out.append(result_glow(304, 108, 56))
        out.append(put(lambda cid: wrapped(5, cid), 304, 108, 1.15, "res"))
    size = 24 if len(title) < 30 else 21
    out.append(text(w / 2, 44, size, title, fill="#ffffff", stroke="#c2317c", sw=5))
    return "".join(out)


def card_picture(kind):
    """Card of a new obstacle or goal: a headline, the thing on a small board, what to do with it."""
    c = lambda colour: (lambda cid: candy(colour, cid))
    w, h = 400, 170
    out = [panel(w, h, border="#ff5fae")]
    y = 110
    def tray(x0, n, step=42):
        return f'<rect x="{x0 - 25}" y="{y - 25}" width="{step * (n - 1) + 50}" height="50" rx="13" fill="#5a1f3c" opacity="0.12"/>'
    def row_of(x0, kinds, step=42, s=0.7, prefix="k"):
        return "".join(put(k, x0 + i * step, y, s, f"{prefix}{i}") for i, k in enumerate(kinds))
    if kind == "ice":
        title = "Match under the ice to break it!"
        iced = lambda cid: candy(2, cid) + ice_block()
        out += [tray(50, 3), row_of(50, [c(2), iced, c(2)]), big_arrow(170, y), result_glow(300, y, 54),
                put(lambda cid: ice_shards(2), 300, y, 1.2, "sh"), put(c(2), 300, y, 0.8, "res")]
    elif kind == "floor":
        title = "Match on the jelly floor to clear it!"
        on_floor = lambda cid: floor_layer(2) + f'<g transform="translate(5 5) scale(0.82)">{candy(4, cid)}</g>'
        plain = lambda cid: '<rect x="1.5" y="1.5" width="52" height="52" rx="8" fill="#fff4fb" stroke="#e0b8d0" stroke-width="2"/>'
        out += [tray(50, 3), row_of(50, [c(4), on_floor, c(4)]), big_arrow(170, y), result_glow(300, y, 54),
                put(plain, 300, y, 1.1, "res")]
    elif kind == "chain":
        title = "Chained candies stay put: match them free!"
        chained = lambda cid: candy(1, cid) + chains(0)
        out += [tray(50, 3), row_of(50, [c(1), chained, c(1)]), big_arrow(170, y), result_glow(300, y, 54),
                put(c(1), 300, y, 1.1, "res")]
    elif kind == "lock":
        title = "A padlock takes one match more!"
        locked = lambda cid: candy(1, cid) + chains(1)
        chained = lambda cid: candy(1, cid) + chains(0)
        out += [tray(50, 3), row_of(50, [c(1), locked, c(1)]), big_arrow(170, y), result_glow(300, y, 54),
                put(chained, 300, y, 1.1, "res")]
    elif kind == "stone":
        title = "Match beside a stone to crack it!"
        out += [tray(50, 3), put(lambda cid: stone(2), 50, y - 2, 0.8, "st"), row_of(92, [c(5), c(5)], prefix="r"),
                put(c(5), 176, y, 0.7, "r2"), big_arrow(212, y), result_glow(318, y, 50),
                put(lambda cid: stone(1), 318, y, 1.05, "res")]
    elif kind == "items":
        title = "Bring the fruit down to the bottom row!"
        out += [f'<rect x="40" y="66" width="60" height="96" rx="14" fill="#5a1f3c" opacity="0.12"/>',
                put(lambda cid: item(6), 70, 86, 0.8, "it"),
                '<path d="M70,106 L70,130 M61,122 L70,132 L79,122" fill="none" stroke="#ff3d9a" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>',
                '<rect x="38" y="140" width="64" height="8" rx="4" fill="#ff8cc6"/>',
                big_arrow(170, y), result_glow(300, y, 54), put(lambda cid: item(6), 300, y, 1.1, "res")]
    elif kind == "marker":
        title = "Pop the marked candies to collect them!"
        marked = lambda cid: candy(3, cid) + f'<g transform="translate(27 -3) scale(0.6)">{collect_marker()}</g>'
        out += [tray(50, 3), row_of(50, [c(3), marked, c(3)]), big_arrow(170, y), result_glow(300, y, 54),
                put(lambda cid: collect_marker(), 300, y - 20, 1.4, "res")]
    elif kind == "bomb":
        title = "Match a bomb before it counts down!"
        bombed = lambda cid: bomb_candy(5, cid) + text(27.5, 23, 15, "3", fill="#fff", stroke="#2a1d3a", sw=2)
        out += [tray(50, 3), row_of(50, [c(5), bombed, c(5)]), big_arrow(170, y), result_glow(300, y, 54),
                put(lambda cid: explosion(2), 300, y, 0.55, "res")]
    elif kind == "score":
        title = "Reach the score before the moves run out!"
        out += ['<rect x="50" y="96" width="300" height="28" rx="14" fill="#6d1045" opacity="0.75" stroke="#fff" stroke-width="3"/>',
                '<rect x="56" y="101" width="230" height="18" rx="9" fill="url(#orangebtn)"/>',
                star_shape(200, 110, 13, "url(#gold)", "#8a5200", 2), star_shape(262, 110, 13, "url(#gold)", "#8a5200", 2),
                star_shape(330, 110, 13, "#d8c8d0", "#6b4a5a", 2),
                text(200, 154, 18, "Stars light up on the way", fill="#fff", stroke="#c2317c", sw=4)]
    else:
        title = "Swap two specials together!"
        row_icon = lambda cid: candy(1, cid) + stripes(1, cid, False)
        col_icon = lambda cid: candy(4, cid) + stripes(4, cid, True)
        out += [swap_glow(60, y, 110, y, 44), put(row_icon, 60, y, 0.8, "a"), put(col_icon, 110, y, 0.8, "b"),
                double_arrow(56, y + 30, 114, y + 30, 9), big_arrow(170, y), result_glow(300, y, 58),
                f'<path d="M230,{y} L370,{y} M300,{y - 52} L300,{y + 52}" stroke="#fff" stroke-width="9" stroke-linecap="round" opacity="0.9"/>',
                f'<path d="M230,{y} L370,{y} M300,{y - 52} L300,{y + 52}" stroke="#8fd8ff" stroke-width="4" stroke-linecap="round"/>']
    size = 22 if len(title) < 34 else 19
    out.append(text(w / 2, 44, size, title, fill="#ffffff", stroke="#c2317c", sw=5))
    return "".join(out)


def mini_candies(seq, y=70, x0=24, step=30, scale=0.55, defs_prefix="m"):
    out = []
    for i, kind in enumerate(seq):
        x = x0 + i * step
        inner = kind(f"{defs_prefix}{i}")
        out.append(f'<g transform="translate({x - 27.5 * scale:.1f} {y - 27.5 * scale:.1f}) scale({scale})">{inner}</g>')
    return "".join(out)


# ---------------------------------------------------------------- settings panel (title screen)
def gear_path(cx, cy, outer, inner, teeth=8):
    """A cog: `teeth` flat-topped teeth between radii inner and outer."""
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step - math.pi / 2
        for da, r in ((-0.36, inner), (-0.2, outer), (0.2, outer), (0.36, inner)):
            pts.append((cx + r * math.cos(a + da * step * 1.25), cy + r * math.sin(a + da * step * 1.25)))
    return rounded_polygon(pts, 1.6)


def switch_picture(on):
    w, h = 110, 56
    grad = "greenbtn" if on else "greybtn"
    knob_x = w - 28 if on else 28
    label = text(38 if on else w - 38, 37, 20, "ON" if on else "OFF", stroke="#13712a" if on else "#4b4455", sw=4)
    return (f'<rect x="3" y="7" width="{w - 6}" height="{h - 10}" rx="{(h - 10) / 2}" fill="#000" opacity="0.28"/>'
            f'<rect x="3" y="4" width="{w - 6}" height="{h - 10}" rx="{(h - 10) / 2}" fill="url(#{grad})" stroke="#fff" stroke-width="4"/>'
            f'<rect x="14" y="9" width="{w - 28}" height="10" rx="5" fill="url(#gloss)" opacity="0.55"/>'
            + label +
            f'<circle cx="{knob_x}" cy="{h / 2 + 1}" r="18" fill="#000" opacity="0.25"/>'
            f'<circle cx="{knob_x}" cy="{h / 2 - 1}" r="18" fill="#fff" stroke="#5a1f3c" stroke-width="1.5"/>'
            f'<ellipse cx="{knob_x - 4}" cy="{h / 2 - 8}" rx="9" ry="5" fill="url(#gloss)" opacity="0.8"/>')


def setting_row(icon, grad, label):
    """A row's label: a small round icon and its name, on nothing (the panel shows through)."""
    return (f'<g transform="translate(2 4) scale(0.62)">{round_button(90, grad, icon)}</g>'
            + text(70, 44, 28, label, fill="#c2317c", stroke="#fff", sw=5, anchor="start"))


def settings_art():
    emit("settings.png", 90, 90, round_button(90, "purplebtn",
         f'<path d="{gear_path(45, 46, 29, 21)}" fill="#fff" stroke="#5d23a8" stroke-width="2.5" stroke-linejoin="round"/>'
         '<circle cx="45" cy="46" r="9" fill="url(#purplebtn)" stroke="#5d23a8" stroke-width="2"/>'), "image")
    emit("settings_panel.png", 420, 460, panel(420, 460, "Settings"), "image")
    # The way back where the device has no back key (a browser): the gear's twin.
    emit("back.png", 90, 90, round_button(90, "purplebtn",
         '<path d="M51,25 L31,46 L51,67" fill="none" stroke="#5d23a8" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>'
         '<path d="M51,25 L31,46 L51,67" fill="none" stroke="#fff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>'), "image")
    note = ('<path d="M38,60 L38,28 L62,22 L62,54" fill="none" stroke="#fff" stroke-width="5" stroke-linejoin="round"/>'
            '<ellipse cx="32" cy="61" rx="8" ry="6" fill="#fff"/><ellipse cx="56" cy="55" rx="8" ry="6" fill="#fff"/>')
    speaker = ('<path d="M22,38 L32,38 L44,27 L44,63 L32,52 L22,52 Z" fill="#fff" stroke="#1553b8" stroke-width="2.5" stroke-linejoin="round"/>'
               '<path d="M51,36 Q57,45 51,54 M57,30 Q67,45 57,60" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round"/>')
    corners = ('<path d="M24,38 L24,24 L38,24 M52,24 L66,24 L66,38 M66,52 L66,66 L52,66 M38,66 L24,66 L24,52" '
               'fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')
    emit("set_music.png", 240, 64, setting_row(note, "pinkbar", "Music"), "image")
    emit("set_effects.png", 240, 64, setting_row(speaker, "bluebtn", "Sound effects"), "image")
    emit("set_fullscreen.png", 240, 64, setting_row(corners, "orangebtn", "Fullscreen"), "image")
    emit("toggle_on.png", 110, 56, switch_picture(True), "image")
    emit("toggle_off.png", 110, 56, switch_picture(False), "image")
    emit("reset_btn.png", 280, 64, pill(280, 64, "orangebtn", "Reset progress", 28, stroke="#a84300"), "image")
    question = (panel(400, 300, "Reset progress?")
                + text(200, 112, 22, "All stars, best scores and", fill="#7a1f52", stroke="#fff", sw=4)
                + text(200, 142, 22, "unlocked levels will be lost.", fill="#7a1f52", stroke="#fff", sw=4)
                + text(200, 172, 22, "Start again from level 1?", fill="#7a1f52", stroke="#fff", sw=4))
    emit("reset_panel.png", 400, 300, question, "image")
    emit("yes_btn.png", 150, 64, pill(150, 64, "pinkbar", "Yes", 30, stroke="#9c1f6b"), "image")
    emit("no_btn.png", 150, 64, pill(150, 64, "greenbtn", "No", 30, stroke="#13712a"), "image")


# ---------------------------------------------------------------- the pictures
def build():
    os.makedirs(SVG_DIR, exist_ok=True)
    for f in os.listdir(SVG_DIR):
        if f.endswith(".svg"):
            os.remove(os.path.join(SVG_DIR, f))

    # Pieces, specials and target icons (gameplay atlas).
    for c in range(1, 6):
        emit(f"simple{c}.png", 55, 55, candy(c, "c"), "gameplay")
        emit(f"row{c}.png", 55, 55, candy(c, "c") + stripes(c, "c", False), "gameplay")
        emit(f"column{c}.png", 55, 55, candy(c, "c") + stripes(c, "c", True), "gameplay")
        emit(f"tandl_{c}.png", 55, 55, wrapped(c, "c"), "gameplay")
        emit(f"bomb{c}.png", 55, 55, bomb_candy(c, "c"), "gameplay")
    emit("12.png", 55, 55, colour_bomb("cb"), "gameplay")
    for n in (6, 7, 8):
        emit(f"simple{n}.png", 55, 55, item(n), "gameplay")
    pink = lambda cid: candy("p", cid)
    row_icon = lambda cid: eliminator_icon("p", cid, False)
    col_icon = lambda cid: eliminator_icon("p", cid, True)
    wrap_icon = lambda cid: wrapped("p", cid)
    bomb_icon = lambda cid: colour_bomb(cid)
    def pair(a, b):
        return (f'<g transform="translate(-1 -1) scale(0.68)">{a("pa")}</g>'
                f'<g transform="translate(18.5 18.5) scale(0.68)">{b("pb")}</g>'
                f'<path d="{rounded_polygon(star_points(40, 12, 7, 2.5, 4, 0), 0.5)}" fill="#fff" stroke="#ff5fae" stroke-width="1.2"/>')
    icons = {
        9: row_icon("t"), 10: col_icon("t"), 11: wrap_icon("t"), 12: colour_bomb("t"),
        13: pink("t") + f'<g transform="translate(7.5 7.5)">{collect_marker()}</g>',
        14: stone(3), 15: ice_block() + '<path d="M14,28 L24,22 L28,32 L38,26" fill="none" stroke="#5ab8e6" stroke-width="1.6"/>',
        16: floor_layer(2),
        17: pair(row_icon, col_icon), 18: pair(wrap_icon, row_icon), 19: pair(bomb_icon, row_icon),
        20: pair(wrap_icon, wrap_icon), 21: pair(bomb_icon, wrap_icon), 22: pair(bomb_icon, bomb_icon),
    }
    for n, body in icons.items():
        emit(f"simple{n}.png", 55, 55, body, "gameplay")

    # Effects (gameplay atlas).
    for c in range(1, 6):
        emit(f"{COLOURS[c][0]}.png", 80, 80, burst(c), "gameplay")
    for i in range(3):
        emit(f"explosion{i}.png", 170, 170, explosion(i), "gameplay")
    emit("defaultsprite.png", 55, 55, '<circle cx="27.5" cy="27.5" r="24" fill="url(#glow)" opacity="0.5"/>', "gameplay")
    for f in range(1, 7):
        emit(f"match5_{f}.png", 408, 40, beam(f), "gameplay")
        emit(f"icebreak_{f}.png", 80, 80, ice_shards(f), "gameplay")
    for f in range(1, 9):
        emit(f"match5glow_{f}.png", 55, 55, glow_ring(f), "gameplay")
    for f in range(1, 6):
        emit(f"default_{f}.png", 55, 55, sparkle_frame(f), "gameplay")

    # Board cells, frame and obstacles (tilelist atlas).
    emit("tile.png", 55, 55, '<rect width="55" height="55" fill="#fff4fb" opacity="0.78"/>'
         '<rect x="1" y="1" width="53" height="53" fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.6"/>', "tilelist")
    emit("tile2.png", 55, 55, '<rect width="55" height="55" fill="#efd9f5" opacity="0.78"/>'
         '<rect x="1" y="1" width="53" height="53" fill="none" stroke="#ffffff" stroke-width="1.5" opacity="0.45"/>', "tilelist")
    for mask in range(1, 15):
        emit(f"tile_{mask}.png", 56, 56, border_piece(mask), "tilelist")
    emit("ice-1.png", 55, 55, ice_block(), "tilelist")
    emit("ice-2.png", 55, 55, chains(0), "tilelist")
    for v in (3, 4, 5, 6):
        emit(f"ice-{v}.png", 55, 55, chains(v - 2), "tilelist")
    for v in range(2, 7):
        emit(f"ice_{v}.png", 55, 55, floor_layer(v - 1), "tilelist")
    for v in range(1, 6):
        emit(f"stone_{v}.png", 55, 55, stone(v), "tilelist")
    emit("collect.png", 40, 40, collect_marker(), "tilelist")

    # HUD and in-level panels (panelplist atlas; also as image files, cheap and safe).
    hud = hud_panel()
    emit("newtarget.png", 480, 80, hud, "panelplist,image")
    emit("star.png", 26, 26, star_shape(13, 13.5, 11, "#d8c8d0", "#6b4a5a", 2), "panelplist,image")
    emit("comstar.png", 26, 26, star_shape(13, 13.5, 11, sw=2), "panelplist,image")
    emit("nomorematch.png", 380, 130, banner(380, 130, "purplebtn", "No more moves!", 40, "Shuffling..."), "panelplist,image")
    emit("movebonus.png", 380, 130, banner(380, 130, "orangebtn", "Move Bonus!", 48), "panelplist,image")
    emit("nice.png", 380, 130, banner(380, 130, "pinkbar", "Sweet!", 60), "panelplist,image")
    emit("whoops.png", 380, 130, banner(380, 130, "bluebtn", "Whoops!", 58), "panelplist,image")
    home = ('<path d="M45,22 L68,42 L62,42 L62,64 L28,64 L28,42 L22,42 Z" fill="#fff" stroke="#7a1f52" stroke-width="3" stroke-linejoin="round"/>'
            '<rect x="39" y="48" width="12" height="16" fill="#ff5fae"/>')
    nxt = '<path d="M34,26 L62,45 L34,64 Z" fill="#fff" stroke="#13712a" stroke-width="3.5" stroke-linejoin="round"/>'
    retry = ('<path d="M62,45 A17,17 0 1 1 55,31" fill="none" stroke="#fff" stroke-width="8" stroke-linecap="round"/>'
             '<path d="M50,20 L64,28 L52,38 Z" fill="#fff" stroke="#fff" stroke-width="2" stroke-linejoin="round"/>')
    emit("target_home.png", 90, 90, round_button(90, "pinkbar", home), "panelplist,image")
    emit("target_next.png", 90, 90, round_button(90, "greenbtn", nxt), "panelplist,image")
    emit("target_retry.png", 90, 90, round_button(90, "orangebtn", retry), "panelplist,image")
    emit("leftstar.png", 80, 80, gold_star(80, -12), "panelplist,image")
    emit("midstar.png", 80, 80, gold_star(80, 12), "panelplist,image")
    emit("clstar.png", 96, 96, gold_star(96, 0), "panelplist,image")

    # Tutorial pictures and title-screen buttons (panelsnew atlas).
    b = lambda c: (lambda cid: candy(c, cid))
    emit("hint_3.png", 400, 170, hint_picture(3), "panelsnew,image")
    emit("hint_4.png", 400, 170, hint_picture(4), "panelsnew,image")
    emit("hint_5.png", 400, 170, hint_picture(5), "panelsnew,image")
    emit("hint_tl.png", 400, 170, hint_picture("tl"), "panelsnew,image")
    for kind in ("ice", "floor", "chain", "stone", "items", "bomb", "score", "combo", "lock", "marker"):
        emit(f"card_{kind}.png", 400, 170, card_picture(kind), "image")
    speaker = '<path d="M24,38 L34,38 L46,27 L46,63 L34,52 L24,52 Z" fill="#fff" stroke="#1553b8" stroke-width="2.5" stroke-linejoin="round"/>'
    emit("volume.png", 90, 90, round_button(90, "bluebtn", speaker +
         '<path d="M53,36 Q59,45 53,54 M59,30 Q69,45 59,60" fill="none" stroke="#fff" stroke-width="4" stroke-linecap="round"/>'), "panelsnew,image")
    emit("mute.png", 90, 90, round_button(90, "greybtn", speaker.replace("#1553b8", "#4b4455") +
         '<path d="M54,37 L68,53 M68,37 L54,53" stroke="#ff3b5c" stroke-width="5" stroke-linecap="round"/>'), "panelsnew,image")
    emit("rate.png", 90, 90, round_button(90, "orangebtn", star_shape(45, 47, 22, "#fff", "#c45a00", 2.5)), "panelsnew,image")
    emit("pr.png", 90, 90, round_button(90, "purplebtn",
         '<path d="M45,20 L66,28 Q66,56 45,70 Q24,56 24,28 Z" fill="#fff" stroke="#5d23a8" stroke-width="2.5" stroke-linejoin="round"/>'
         + text(45, 56, 26, "i", fill="#a45cf0", stroke="#fff", sw=1)), "panelsnew,image")
    emit("share.png", 90, 90, round_button(90, "greenbtn",
         '<path d="M33,45 L57,31 M33,45 L57,59" stroke="#fff" stroke-width="4"/>'
         '<circle cx="33" cy="45" r="8" fill="#fff"/><circle cx="57" cy="31" r="8" fill="#fff"/><circle cx="57" cy="59" r="8" fill="#fff"/>'), "panelsnew,image")
    emit("play_btn.png", 220, 100, pill(220, 100, "greenbtn", "PLAY", 46, stroke="#13712a"), "panelsnew,image")
    title = ('<ellipse cx="210" cy="120" rx="200" ry="90" fill="#fff" opacity="0.35" filter="url(#blur3)"/>'
             + text(210, 138, 104, "Bonbon", fill="#ffe3f2", stroke="#c2317c", sw=14)
             + text(210, 138, 104, "Bonbon", fill="url(#pinkbar)", stroke="#ffffff", sw=4)
             + "".join(f'<g transform="translate({x} {y}) scale(0.7)">{candy(c, f"t{c}")}</g>'
                       for x, y, c in ((10, 10, 5), (345, 20, 1), (40, 160, 4), (335, 150, 2), (190, 0, 3)))
             + text(210, 198, 24, "a sweet match-3", fill="#fff", stroke="#c2317c", sw=5))
    emit("title.png", 420, 220, title, "panelsnew,image")
    emit("arrw.png", 50, 36, '<path d="M4,11 L28,11 L28,3 L47,18 L28,33 L28,25 L4,25 Z" fill="#fff" stroke="#ff3d9a" stroke-width="3" stroke-linejoin="round"/>', "panelsnew,image")
    vd = (panel(380, 300, "Out of moves!") +
          '<rect x="130" y="80" width="120" height="86" rx="14" fill="url(#bluebtn)" stroke="#fff" stroke-width="4"/>'
          '<path d="M176,102 L210,123 L176,144 Z" fill="#fff"/>'
          + text(190, 200, 22, "Watch a video", stroke="#c2317c") + text(190, 230, 26, "for +5 moves!", fill="#fff3a0", stroke="#c2317c"))
    emit("vdpanel.png", 380, 300, vd, "panelsnew,image")
    emit("watchvideo.png", 200, 64, pill(200, 64, "greenbtn", "Watch", 30, stroke="#13712a"), "panelsnew,image")
    # Where the host plays no video, the offer is the moves themselves.
    moves = (panel(380, 300, "Out of moves!") +
             '<circle cx="190" cy="122" r="46" fill="url(#gold)" stroke="#fff" stroke-width="4"/>'
             + text(190, 140, 48, "+5", fill="#fff", stroke="#a84300", sw=6)
             + text(190, 200, 22, "Take 5 extra moves,", stroke="#c2317c") + text(190, 230, 24, "once a level", fill="#fff3a0", stroke="#c2317c"))
    emit("movespanel.png", 380, 300, moves, "panelsnew,image")
    emit("takemoves.png", 200, 64, pill(200, 64, "greenbtn", "+5 moves", 30, stroke="#13712a"), "panelsnew,image")
    emit("vdclose.png", 52, 52, round_button(52, "pinkbar", '<path d="M18,18 L34,34 M34,18 L18,34" stroke="#fff" stroke-width="5" stroke-linecap="round"/>'), "panelsnew,image")

    settings_art()

    # World map and level pages (worlds atlas).
    for k in range(4):
        emit(f"world{k + 1}.png", 340, 380, world_picture(k), "worlds,image", units=(300, 335))
    emit("island_cloud1.png", 380, 300, cloud(), "worlds,image", units=(340, 268))
    # A page dot of the maps: a little white sweet, tinted by the page view (green for the page shown).
    dot = ('<circle cx="9" cy="10" r="7.5" fill="#000" opacity="0.25"/>'
           '<circle cx="9" cy="9" r="7.5" fill="#ffffff" stroke="#c9c2d6" stroke-width="1.2"/>'
           '<circle cx="9" cy="11" r="5" fill="#e6e1ee"/>'
           '<ellipse cx="7" cy="6" rx="3.6" ry="2.2" fill="#ffffff"/>'
           '<circle cx="11.8" cy="5.6" r="1" fill="#ffffff"/>')
    emit("pagedot.png", 18, 18, dot, "worlds")
    # Sky clouds that drift over the menus' backgrounds: one for the title's atlas, one for the maps'.
    puffs = ((40, 52, 26), (72, 38, 32), (108, 46, 28), (132, 58, 20), (86, 60, 26), (56, 62, 20))
    sky = ('<g opacity="0.9">'
           + "".join(f'<circle cx="{x}" cy="{y + 4}" r="{r}" fill="#d9c9f0" opacity="0.5"/>' for x, y, r in puffs)
           + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff"/>' for x, y, r in puffs)
           + '<ellipse cx="70" cy="30" rx="20" ry="8" fill="#ffffff" opacity="0.9"/></g>')
    emit("skycloud.png", 160, 90, sky, "panelsnew")
    emit("mapcloud.png", 160, 90, sky, "worlds")
    for s in range(4):
        emit(f"levelpage_{s}.png", 90, 90, level_button(s), "worlds,image")
    emit("lockbtn.png", 90, 90, level_button(0, locked=True), "worlds,image")

    # Image files only.
    # Shade behind tutorials and panels: darker towards the edges, so the middle stays readable.
    emit("black.png", 640, 1280, '<radialGradient id="vig" cx="0.5" cy="0.5" r="0.7"><stop offset="0" stop-color="#1a0612" stop-opacity="0.6"/>'
         '<stop offset="1" stop-color="#1a0612" stop-opacity="0.82"/></radialGradient><rect width="640" height="1280" fill="url(#vig)"/>', "image")
    emit("res/targetpanel.png", 400, 260, panel(400, 260, "Targets"), "image")
    ribbon = ('<path d="M8,42 L74,42 L74,102 L42,88 L8,102 L22,72 Z" fill="#a8216a" stroke="#4a1834" stroke-width="3.5" stroke-linejoin="round"/>'
              '<path d="M432,42 L366,42 L366,102 L398,88 L432,102 L418,72 Z" fill="#a8216a" stroke="#4a1834" stroke-width="3.5" stroke-linejoin="round"/>'
              '<path d="M74,84 L74,102 L58,84 Z M366,84 L366,102 L382,84 Z" fill="#5a0e3a"/>'
              '<path d="M50,16 Q220,2 390,16 L390,86 Q220,72 50,86 Z" fill="#000" opacity="0.3" transform="translate(0 4)"/>'
              '<path d="M50,14 Q220,0 390,14 L390,84 Q220,70 50,84 Z" fill="url(#pinkbar)" stroke="#4a1834" stroke-width="8" stroke-linejoin="round"/>'
              '<path d="M50,14 Q220,0 390,14 L390,84 Q220,70 50,84 Z" fill="none" stroke="#fff" stroke-width="3.5" stroke-linejoin="round"/>'
              '<path d="M62,22 Q220,9 378,22 L378,40 Q220,27 62,40 Z" fill="url(#gloss)" opacity="0.55"/>'
              + "".join(f'<circle cx="{x}" cy="{y}" r="2.2" fill="#fff" opacity="0.8"/>' for x, y in ((60, 50), (380, 50), (64, 70), (376, 70))))
    emit("res/ribbon.png", 440, 110, ribbon, "image")
    emit("res/levelcompletetxt.png", 360, 64, text(180, 46, 42, "Level Complete!", fill="#fff6a8", stroke="#8a1f52", sw=8), "image")
    emit("res/levefailedtxt.png", 320, 64, text(160, 46, 42, "Level Failed", fill="#dff2ff", stroke="#2a3a8a", sw=8), "image")
    emit("res/bar_base.png", 290, 30,
         '<rect x="2" y="3" width="286" height="26" rx="13" fill="#000" opacity="0.25"/>'
         '<rect x="2" y="1.5" width="286" height="26" rx="13" fill="#fff6fb" stroke="#8a1450" stroke-width="2"/>'
         '<rect x="7" y="6" width="276" height="17" rx="8.5" fill="#6d1045" opacity="0.75"/>'
         '<rect x="8" y="6.5" width="274" height="5" rx="2.5" fill="#000" opacity="0.25"/>', "image", atlas="panelplist")
    stripes_ = "".join(f'<path d="M{x},0 L{x + 10},0 L{x + 2},18 L{x - 8},18 Z" fill="#fff" opacity="0.18"/>' for x in range(4, 270, 22))
    emit("res/bar.png", 260, 18, '<clipPath id="bc"><rect x="0" y="0" width="260" height="18" rx="9"/></clipPath>'
         '<rect x="0" y="0" width="260" height="18" rx="9" fill="url(#orangebtn)"/>'
         f'<g clip-path="url(#bc)">{stripes_}</g>'
         '<rect x="6" y="2.5" width="248" height="5" rx="2.5" fill="#fff" opacity="0.6"/>', "image", atlas="panelplist")
    emit("res/loading_page_icon.png", 300, 300, f'<g transform="scale(5.45)">{wrapped(5, "li")}</g>', "image")
    emit("res/loading_page_bar.png", 420, 56, '<rect x="3" y="3" width="414" height="50" rx="25" fill="#5a1f3c" opacity="0.6" stroke="#fff" stroke-width="5"/>', "image")
    emit("loading_page_barfill.png", 400, 36, '<rect x="0" y="0" width="400" height="36" rx="18" fill="url(#pinkbar)"/>'
         '<rect x="10" y="4" width="380" height="10" rx="5" fill="#fff" opacity="0.5"/>', "image")
    for c in range(1, 6):
        _, base, light, dark = COLOURS[c]
        streak = (f'<linearGradient id="tail" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="{base}" stop-opacity="0"/>'
                  f'<stop offset="0.7" stop-color="{light}" stop-opacity="0.9"/><stop offset="1" stop-color="#fff"/></linearGradient>'
                  '<rect x="0" y="12" width="170" height="20" rx="10" fill="url(#tail)"/>'
                  '<rect x="40" y="19" width="125" height="6" rx="3" fill="#fff" opacity="0.9"/>'
                  f'<circle cx="150" cy="22" r="16" fill="url(#glow)"/>')
        emit(f"res/sprite/{c}.png", 170, 44, streak, "image", atlas="gameplay")
    emit("res/sprite/-1.png", 170, 44, '<rect x="0" y="16" width="170" height="12" rx="6" fill="#fff" opacity="0.8"/><circle cx="150" cy="22" r="16" fill="url(#glow)"/>', "image", atlas="gameplay")
    emit("res/particle/spark.png", 32, 32, '<circle cx="16" cy="16" r="15" fill="url(#glow)"/>', "image", atlas="gameplay")
    emit("res/particle/star.png", 32, 32, f'<path d="{rounded_polygon(star_points(16, 17, 15, 6.5), 1.5)}" fill="#fff"/>', "image", atlas="gameplay")
    emit("res/particle/smoke.png", 48, 48, '<circle cx="24" cy="24" r="22" fill="url(#glow)" opacity="0.7" filter="url(#soft)"/>', "image", atlas="gameplay")

    # Backgrounds.
    for n in range(1, 11):
        emit(f"bgs/portrait/{n}.jpg", 540, 960, background(540, 960, BG_PALETTES[n - 1], n), "image", backdrop=True)
    emit("bgs/portrait/main.jpg", 540, 960, background(540, 960, ("#fff0f6", "#ff9ed2", "#ffc2e2", "#ff7ac8"), 77), "image",
         backdrop=True)
    emit("res/loading_page.jpg", 540, 960, background(540, 960, ("#ffe9f4", "#c9a2ff", "#f7b8dc", "#a77ce8"), 99), "image",
         backdrop=True)

    with open(os.path.join(HERE, "manifest.txt"), "w") as f:
        f.write("# Generated by make_art.py: <name> svg=<file> w=<units> h=<units> to=<atlas or image,...>\n")
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    build()
