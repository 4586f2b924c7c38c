#!/usr/bin/env python3
"""The opening board of every level, drawn by the game itself, as one picture a world (an
8 x 6 grid of thumbnails labelled with their level numbers), and the per-world summary of
shapes and mechanics in docs/levels.md between its markers (the rest of the file is the
play-tester's report and is kept as it is).

    python3 tools/levels/contact_sheet.py --game build/bonbon

Each level is opened with `--level N --offscreen` on a scratch data directory whose record
has every level unlocked and starred and every mechanic card seen, so no tutorial or card
covers the board; the frame is taken once the opening target panel has gone. Needs
ImageMagick (convert, montage).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import level_summary  # noqa: E402

SIZE = "480x800"
# The 8 x 8 board area of a 480 x 800 frame, frame included.
BOARD_CROP = "472x472+4+219"
# The target panel shows for about two seconds at 60 frames a second, then fades.
FRAMES = 210
COLUMNS_PER_SHEET = 8


def record():
    stars = ",".join(["1"] * 192)
    return {"unlockValue": 192, "StarValues": stars, "SeenCards": -1}


def shoot(game, number, scratch, seed, frames):
    """The opening frame of level `number`, cropped to the board; its path."""
    data = os.path.join(scratch, f"data-{number}")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as f:
        json.dump(record(), f)
    frame = os.path.join(scratch, f"frame-{number}.png")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    subprocess.run([game, "--offscreen", "--fast", "--no-ads", "--size", SIZE, "--seed", str(seed),
                    "--level", str(number), "--frames", str(frames), "--data-dir", data,
                    "--screenshot", frame], env=env, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, timeout=120)
    board = os.path.join(scratch, f"board-{number}.png")
    subprocess.run(["convert", frame, "-crop", BOARD_CROP, "+repage", board], check=True)
    return board


def sheet(boards, out, thumb):
    """Thumbnails of `boards` [(number, path)] in rows of eight, each over its number."""
    args = ["montage", "-font", "DejaVu-Sans", "-pointsize", "13", "-background", "white"]
    for number, path in boards:
        args += ["-label", str(number), path]
    args += ["-tile", f"{COLUMNS_PER_SHEET}x", "-geometry", f"{thumb}x{thumb}+2+2", "-strip",
             "-colors", "192", f"PNG8:{out}"]
    subprocess.run(args, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "bonbon"), help="the game's binary")
    parser.add_argument("--levels", default=os.path.join(ROOT, "assets", "levels"))
    parser.add_argument("--doc", default=os.path.join(ROOT, "docs", "levels.md"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--frames", type=int, default=FRAMES)
    parser.add_argument("--thumb", type=int, default=100, help="thumbnail width in pixels")
    parser.add_argument("--jobs", type=int, default=5)
    parser.add_argument("--no-pictures", action="store_true",
                        help="rewrite only the summary text, keeping the sheets as they are")
    args = parser.parse_args()

    levels = level_summary.read_levels(args.levels)
    if not levels:
        sys.exit(f"contact_sheet: no level files in {args.levels}")
    docs = os.path.dirname(os.path.abspath(args.doc))
    worlds = sorted({level_summary.world_of(l["number"]) for l in levels})
    pictures = {w: f"levels-world-{w}.png" for w in worlds}
    if not args.no_pictures:
        if not os.access(args.game, os.X_OK):
            sys.exit(f"contact_sheet: no game binary at {args.game} (build it, or pass --game)")
        for tool in ("convert", "montage"):
            if not shutil.which(tool):
                sys.exit(f"contact_sheet: {tool} (ImageMagick) is not installed")
        with tempfile.TemporaryDirectory(prefix="contact-sheet-") as scratch:
            with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
                jobs = {l["number"]: pool.submit(shoot, args.game, l["number"], scratch, args.seed, args.frames)
                        for l in levels}
                boards = {}
                for number, job in jobs.items():
                    try:
                        boards[number] = job.result()
                    except subprocess.CalledProcessError as e:
                        sys.exit(f"contact_sheet: level {number}: {' '.join(e.cmd[:1])} failed: "
                                 f"{(e.stderr or b'').decode(errors='replace').strip()}")
            for world in worlds:
                members = [(n, p) for n, p in sorted(boards.items()) if level_summary.world_of(n) == world]
                sheet(members, os.path.join(docs, pictures[world]), args.thumb)
    pictures = {w: p for w, p in pictures.items() if os.path.exists(os.path.join(docs, p))}
    section = level_summary.markdown(levels, pictures=pictures)
    document = open(args.doc, encoding="utf-8").read() if os.path.exists(args.doc) else ""
    with open(args.doc, "w", encoding="utf-8") as f:
        f.write(level_summary.replace_section(document, section))
    print(f"contact_sheet: {len(levels)} levels, {len(pictures)} sheets in {docs}, section in {args.doc}")


if __name__ == "__main__":
    main()
