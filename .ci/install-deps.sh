#!/usr/bin/env bash
# Installs the Debian packages Bonbon needs to build, test and run. Idempotent: only the
# packages that are missing are installed.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  rapidjson-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-dev libcairo2-dev libfreetype-dev libvorbis-dev libogg-dev libmp3lame-dev libstb-dev libjpeg-dev
  libfluidsynth-dev fluid-soundfont-gm libebur128-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  xvfb xauth
  fonts-dejavu-core fonts-comic-neue
  imagemagick
  desktop-file-utils appstream groff-base libx11-dev
  clang libclang-rt-14-dev clang-format-14
  openjdk-17-jdk-headless
  emscripten chromium dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
