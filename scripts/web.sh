#!/usr/bin/env bash
# Builds Bonbon for the browser (WebAssembly) into build-web/: bonbon.html, .js, .wasm, .data
# and the privacy page; then the deployable site in build-web/site/ (scripts/web-site.py:
# hashed file names, manifest and icons, service worker, gzip copies). The SDL2 family, FreeType and pugixml are built once from Debian's
# source packages into build-web/deps/prefix (their configure runs emcc for every check and
# is slow: a library that is there is not built again).
#
#   scripts/web.sh            install what is missing, build
#   scripts/web.sh --serve    the same, then serve build-web/site on 127.0.0.1 (PORT, default 8080),
#                             compressed where the browser accepts it
#   scripts/web.sh --deps     only install the packages and build the libraries
# Exit status 3: the machine cannot have the toolchain or the sources (no emscripten package,
# no deb-src mirror); any other failure is the build's own.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT="$ROOT/build-web"
DEPS="$OUT/deps"
PREFIX="$DEPS/prefix"
JOBS=${JOBS:-8}
# Debian's emscripten looks for acorn and terser among Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

mode=build
case "${1:-}" in
  --serve) mode=serve ;;
  --deps) mode=deps ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--serve|--deps]" >&2; exit 2 ;;
esac

SUDO=()
[[ $(id -u) -ne 0 ]] && SUDO=(sudo)

install_packages() {
  local wanted=(emscripten chromium dpkg-dev rapidjson-dev cmake ninja-build pkg-config python3) missing=()
  for p in "${wanted[@]}"; do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) == "install ok installed" ]] || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "web: installing ${missing[*]}"
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src entries: mirror the machine's own deb entries as deb-src.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  echo "web: adding deb-src entries for the configured Debian mirrors"
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    grep -q 'debian' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb .*debian' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' >"$tmp.list" || true
    [[ -s "$tmp.list" ]] && "${SUDO[@]}" install -m 644 "$tmp.list" /etc/apt/sources.list.d/bonbon-src.list
    rm -f "$tmp.list"
  fi
  [[ -s "$tmp" ]] && "${SUDO[@]}" install -m 644 "$tmp" /etc/apt/sources.list.d/bonbon-src.sources
  rm -f "$tmp"
  "${SUDO[@]}" apt-get update -q
}

# Unpacks Debian source package $1 under $DEPS/src and prints its directory.
fetch_source() {
  local pkg=$1 dir
  mkdir -p "$DEPS/src/$pkg"
  dir=$(find "$DEPS/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
  if [[ -z "$dir" ]]; then
    (cd "$DEPS/src/$pkg" && apt-get source -q "$pkg" >&2)
    dir=$(find "$DEPS/src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n1)
  fi
  echo "$dir"
}

# Builds source package $1 with CMake for emscripten into $PREFIX; the stamp skips it later.
build_lib() {
  local pkg=$1
  shift
  local stamp="$DEPS/stamps/$pkg"
  [[ -f "$stamp" ]] && return 0
  local src
  src=$(fetch_source "$pkg") || { echo "web: no source package $pkg here" >&2; exit 3; }
  echo "web: building $pkg (from $src)"
  rm -rf "$DEPS/build/$pkg"
  emcmake cmake -S "$src" -B "$DEPS/build/$pkg" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/logs/$pkg.configure.log" 2>&1 ||
    { tail -n 30 "$DEPS/logs/$pkg.configure.log" >&2; return 1; }
  cmake --build "$DEPS/build/$pkg" -j"$JOBS" >"$DEPS/logs/$pkg.build.log" 2>&1 ||
    { tail -n 30 "$DEPS/logs/$pkg.build.log" >&2; return 1; }
  cmake --install "$DEPS/build/$pkg" >>"$DEPS/logs/$pkg.build.log" 2>&1
  mkdir -p "$DEPS/stamps" && touch "$stamp"
}

# The static CMake builds of the SDL2 add-ons write no .pc files; the game finds its
# libraries with pkg-config, so write small ones (WebGL is built in: glesv2 is empty).
write_pc_files() {
  local pc="$PREFIX/lib/pkgconfig"
  mkdir -p "$pc"
  pc_file() {  # name, libs, requires
    cat >"$pc/$1.pc" <<EOF
prefix=$PREFIX
Name: $1
Description: $1 for emscripten
Version: 0
Requires: $3
Libs: -L\${prefix}/lib $2
Cflags: -I\${prefix}/include/SDL2 -I\${prefix}/include
EOF
  }
  pc_file SDL2_image "-lSDL2_image" "sdl2"
  pc_file SDL2_mixer "-lSDL2_mixer" "sdl2"
  pc_file SDL2_ttf "-lSDL2_ttf -lfreetype" "sdl2"
  pc_file glesv2 "" ""
  # Header-only; the game must not see the host's include directory.
  mkdir -p "$PREFIX/include"
  rm -rf "$PREFIX/include/rapidjson"
  cp -r /usr/include/rapidjson "$PREFIX/include/"
}

build_deps() {
  mkdir -p "$DEPS/logs" "$DEPS/stamps"
  # FreeType and pugixml need nothing of the others: build them while SDL2 configures.
  build_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
  local ft=$!
  build_lib pugixml -DPUGIXML_BUILD_TESTS=OFF &
  local pugi=$!
  build_lib libsdl2 -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
  wait "$ft"
  wait "$pugi"
  build_lib libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_DEPS_SHARED=OFF &
  local img=$!
  build_lib libsdl2-mixer -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF &
  local mix=$!
  build_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  wait "$img"
  wait "$mix"
  write_pc_files
}

# The asset root is baked by the native build (the baker needs the host's librsvg and
# encoders); the page packs it as it stands.
build_native_assets() {
  "$ROOT/.ci/install-deps.sh"
  cmake -S "$ROOT" -B "$ROOT/build" -G Ninja >/dev/null
  cmake --build "$ROOT/build" --target bonbon_assets
}

build_game() {
  echo "web: building the game"
  PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" emcmake cmake -S "$ROOT" -B "$OUT/cmake" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBONBON_WEB_ASSETS="$ROOT/build/assets" -DBONBON_WEB_OUTPUT="$OUT" >"$OUT/configure.log" 2>&1 ||
    { tail -n 30 "$OUT/configure.log" >&2; exit 1; }
  PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" cmake --build "$OUT/cmake" -j"$JOBS"
  local f
  for f in bonbon.html bonbon.js bonbon.wasm bonbon.data privacy.html; do
    [[ -s "$OUT/$f" ]] || { echo "web: $OUT/$f is missing" >&2; exit 1; }
  done
  echo "web: built $OUT/bonbon.html ($(du -b "$OUT/bonbon.wasm" | cut -f1) bytes of wasm," \
    "$(du -b "$OUT/bonbon.data" | cut -f1) bytes of data)"
  python3 "$ROOT/scripts/web-site.py" "$OUT" "$ROOT/build/assets/res/loading_page_icon.png"
}

install_packages || { echo "web: the toolchain cannot be installed here" >&2; exit 3; }
ensure_deb_src || { echo "web: no deb-src entries can be set up here" >&2; exit 3; }
build_deps
[[ $mode == deps ]] && exit 0
build_native_assets
build_game
if [[ $mode == serve ]]; then
  port=${PORT:-8080}
  echo "web: serving $OUT/site; open http://127.0.0.1:$port/bonbon.html (Ctrl-C stops)"
  exec python3 "$ROOT/scripts/web-serve.py" "$OUT/site" "$port"
fi
