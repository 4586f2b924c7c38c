#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and the native game, then runs the browser
# tests in Debian's Chromium, headless with WebGL on SwiftShader (tests/web/browser-test.js):
# replays must give the native game's state dump byte for byte. The sound test needs a
# headful browser: without a display the tests run under xvfb-run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

./scripts/web.sh
cmake --build build --target bonbon >/dev/null
# puppeteer-core 24 is the last to run on Debian's node 20; kept beside the build.
NODE_DIR="$ROOT/build-web/node"
if [[ ! -f "$NODE_DIR/node_modules/puppeteer-core/package.json" ]]; then
  mkdir -p "$NODE_DIR"
  npm install --prefix "$NODE_DIR" --no-audit --no-fund --no-save puppeteer-core@24
fi
run=(node tests/web/browser-test.js)
[[ -z "${DISPLAY:-}" ]] && run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
NODE_PATH="$NODE_DIR/node_modules" "${run[@]}"
