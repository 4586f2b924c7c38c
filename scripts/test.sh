#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs all the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

./.ci/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir build --output-on-failure -j"$(nproc)"
