#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and starts it; arguments are
# passed on to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."

./.ci/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --target bonbon
exec ./build/bonbon "$@"
