#!/usr/bin/env python3
"""Checks the include graph of src/: each layer includes only itself and the layers below it
(platform < board < play < screens < app), and only the engine includes its internal headers.
The build enforces the first rule for the layer libraries; this also covers the files the
build compiles outside them (main.cpp, the browser and Android hosts) and says which file
and line break a rule. Exits non-zero on any break."""
import os
import re
import sys

LAYERS = ["platform", "board", "play", "screens", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    breaks = []
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root)
                text = open(path, encoding="utf-8").read()
                for match in INCLUDE.finditer(text):
                    target = match.group(1)
                    top = target.split("/")[0]
                    line = text.count("\n", 0, match.start()) + 1
                    if top in LAYERS and LAYERS.index(top) > LAYERS.index(layer):
                        breaks.append(f"src/{rel}:{line}: {layer} includes {target}, a higher layer")
                    if target.startswith("platform/engine/internal/") and not rel.startswith("platform/"):
                        breaks.append(f"src/{rel}:{line}: includes the engine-internal {target}")
    main_cpp = os.path.join(root, "main.cpp")
    if os.path.exists(main_cpp):
        text = open(main_cpp, encoding="utf-8").read()
        for match in INCLUDE.finditer(text):
            if match.group(1).startswith("platform/engine/internal/"):
                line = text.count("\n", 0, match.start()) + 1
                breaks.append(f"src/main.cpp:{line}: includes the engine-internal {match.group(1)}")
    for b in breaks:
        print(b, file=sys.stderr)
    if breaks:
        print(f"layers: {len(breaks)} includes against the layer order", file=sys.stderr)
        return 1
    print("layers: every include goes to the same layer or one below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
