#!/usr/bin/env bash
# Formats the C++ sources of the repository with the committed .clang-format.
#   scripts/format.sh            rewrite every file in place
#   scripts/format.sh --check    change nothing; list the files that differ and fail if any
#   scripts/format.sh FILE...    format only these files (with --check: check only these)
# Files are those git tracks (third-party code is not tracked here), so a build folder is
# never touched. The version is pinned: another clang-format may format differently.
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}"
if [[ -z "$CLANG_FORMAT" ]]; then
  echo "format: clang-format not found (Debian: clang-format-14)" >&2
  exit 2
fi

check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi

if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
fi
((${#files[@]})) || exit 0

if ((check)); then
  # The files whose formatted text differs from what is committed, one a line.
  differ=$(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -n 16 sh -c 'for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' \
      "$CLANG_FORMAT")
  if [[ -n "$differ" ]]; then
    sed 's/$/: differs from .clang-format/' <<<"$differ" >&2
    echo "format: $(grep -c . <<<"$differ") of ${#files[@]} files differ from .clang-format; run scripts/format.sh" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files as .clang-format says"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 "$CLANG_FORMAT" --style=file -i
fi
