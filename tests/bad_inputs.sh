#!/usr/bin/env bash
# Runs the built game over bad inputs: huge files, devices, links in place of the game's own
# files, a data dir where nothing can be saved, records with a byte-order mark or from a
# newer version, broken level files, atlases and fonts. Every case starts from a stored
# record with progress in it. A case fails on a crash (a signal, a hang, a sanitizer
# report), on lost data (the record or a file outside the data dir changed where it must
# not) or on a missing refusal. Prints one line a case and the totals.
#   tests/bad_inputs.sh BONBON ASSET_ROOT FIXTURES
set -uo pipefail

bonbon=$1
assets=$2
fixtures=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/bonbon-bad-inputs-XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

cases=0 crashes=0 lost=0 wrong=0
stars="3,2,1$(printf ',0%.0s' $(seq 4 192))"
scores="9000,8000,7000$(printf ',0%.0s' $(seq 4 192))"
record="{\"unlockValue\": 4, \"StarValues\": \"$stars\", \"BestScores\": \"$scores\"}"

# A fresh data dir holding the stored record; prints its path.
fresh() {
    local dir="$work/case$cases"
    rm -rf "$dir"
    mkdir -p "$dir/data" "$dir/out"
    printf '%s\n' "$record" >"$dir/data/settings.json"
    echo "$dir"
}

# run NAME EXPECT CHECK [BEHAVIOUR] -- ARGS...: runs the game; EXPECT is the exit code wanted
# ("any" for whatever a clean end gives); CHECK a command that must succeed afterwards (the
# data is intact), BEHAVIOUR one for what the game must have done.
run() {
    local name=$1 expect=$2 check=$3 behaviour=true
    shift 3
    if [[ $1 != -- ]]; then
        behaviour=$1
        shift
    fi
    shift
    cases=$((cases + 1))
    local err="$work/stderr"
    local video=--headless asan=${ASAN_OPTIONS:-}
    if [[ " $* " == *" --offscreen "* ]]; then
        video=
        # Mesa's driver keeps allocations past the end of the process (a sanitized build).
        asan=${asan:+$asan:}detect_leaks=0
    fi
    ASAN_OPTIONS=$asan timeout 120 "$bonbon" $video --fast --no-ads "$@" >/dev/null 2>"$err"
    local rc=$?
    local verdict=ok
    if ((rc == 124 || rc >= 128)) || grep -qaE "AddressSanitizer|LeakSanitizer|runtime error:" "$err"; then
        verdict=CRASH
        crashes=$((crashes + 1))
    elif ! eval "$check"; then
        verdict=LOST
        lost=$((lost + 1))
    elif [[ $expect != any && $rc != "$expect" ]] || ! eval "$behaviour"; then
        verdict="WRONG (exit $rc, expected $expect, or not done as it should)"
        wrong=$((wrong + 1))
    elif (($(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$err") > 1000)) ||
        grep -qaP '[\x00-\x08\x0b-\x1f\x7f]' "$err"; then
        verdict="WRONG (a line of stderr over 1000 bytes, or raw control bytes)"
        wrong=$((wrong + 1))
    fi
    printf '%-58s exit %-3s %s\n' "$name" "$rc" "$verdict"
    [[ $verdict == ok ]] || sed -n '1,5p' "$err" | cut -c1-200 | sed 's/^/    /'
}

same_record() { [[ "$(cat "$1/data/settings.json")" == "$record" ]]; }
# The record still holds the progress it had (a win may add to it).
progress_kept() {
    local f=$1/data/settings.json
    grep -q '"StarValues": "3,2,1' "$f" && grep -qE '"BestScores": "9[0-9]{3},8000,7000' "$f" &&
        [[ $(sed -n 's/.*"unlockValue": \([0-9]*\).*/\1/p' "$f") -ge 4 ]]
}
win=(--seed 5 --frames 4199 --input "$fixtures/scripts/win-level1.txt")

# --- input scripts ----------------------------------------------------------------------
# BONBON_BAD_INPUTS_SKIP_ZERO=1 leaves this one out for a build that reads it without end.
[[ -n ${BONBON_BAD_INPUTS_SKIP_ZERO:-} ]] || {
d=$(fresh); run "--input /dev/zero" 2 "same_record $d" -- --data-dir "$d/data" --input /dev/zero
}
d=$(fresh); head -c $((20 << 20)) /dev/zero | tr '\0' 'z' >"$d/out/huge.txt"
run "--input of 20 MB" 2 "same_record $d" -- --data-dir "$d/data" --input "$d/out/huge.txt"
d=$(fresh); { echo "0 tap 1 2"; head -c $((10 << 20)) /dev/zero | tr '\0' 'q'; echo " tap 1 2"; } >"$d/out/line.txt"
run "--input with a 10 MB bad line" 2 "same_record $d" -- --data-dir "$d/data" --input "$d/out/line.txt"
d=$(fresh); printf '0 tap \033[2J\033]0;owned\007 2\n' >"$d/out/esc.txt"
run "--input with terminal escapes" 2 "same_record $d" -- --data-dir "$d/data" --input "$d/out/esc.txt"
d=$(fresh); run "--input a directory" 2 "same_record $d" -- --data-dir "$d/data" --input "$d/out"

# --- paths onto the game's own files ----------------------------------------------------
for target in settings.json settings.json.tmp gl-programs.bin gl-programs.bin.tmp; do
    d=$(fresh); run "--dump DATA/$target" 2 "same_record $d" -- --data-dir "$d/data" --frames 5 --dump "$d/data/$target"
done
d=$(fresh); run "--dump DATA/../data/settings.json" 2 "same_record $d" -- --data-dir "$d/data" --frames 5 --dump "$d/data/../data/settings.json"
d=$(fresh); ln -s "$d/data/settings.json" "$d/out/link.json"
run "--dump through a link to the record" 2 "same_record $d" -- --data-dir "$d/data" --frames 5 --dump "$d/out/link.json"
d=$(fresh); ln "$d/data/settings.json" "$d/out/hard.json"
run "--dump to a hard link of the record" 2 "same_record $d" -- --data-dir "$d/data" --frames 5 --dump "$d/out/hard.json"
d=$(fresh); ln -s "$d/data" "$d/out/dirlink"
run "--screenshot through a linked data dir (offscreen)" 2 "same_record $d" -- --data-dir "$d/data" --offscreen --frames 5 --screenshot "$d/out/dirlink/settings.json"
d=$(fresh); run "--input DATA/settings.json" 2 "same_record $d" -- --data-dir "$d/data" --frames 5 --input "$d/data/settings.json"
d=$(fresh); run "--dump to a file of its own" 0 "same_record $d" "[[ -s $d/out/dump.json ]]" -- --data-dir "$d/data" --frames 5 --dump "$d/out/dump.json"

# --- the stored record ------------------------------------------------------------------
d=$(fresh); printf '\xef\xbb\xbf%s\n' "$record" >"$d/data/settings.json"
run "record with a byte-order mark, then a win" 0 "progress_kept $d && [[ ! -e $d/data/settings.json.corrupt ]]" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); printf '\xbf{}' >"$d/data/settings.json"
run "record with a piece of a byte-order mark" 0 "[[ \$(cat $d/data/settings.json.corrupt) == \$'\\xbf{}' ]]" -- --data-dir "$d/data" --frames 5
d=$(fresh); starsTail=$(printf ',2%.0s' $(seq 193 250)); scoresTail=$(printf ',77%.0s' $(seq 193 250))
printf '{"unlockValue": 4, "StarValues": "%s", "BestScores": "%s"}\n' "$stars$starsTail" "$scores$scoresTail" >"$d/data/settings.json"
run "250-field record of a newer version, then a win" 0 "progress_kept $d && grep -qE '\"StarValues\": \"3,2,1(,0){189}$starsTail\"' $d/data/settings.json && grep -qE '\"BestScores\": \"9528,8000,7000(,0){189}$scoresTail\"' $d/data/settings.json" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); { printf '{"unlockValue": 4, "pad": "'; head -c $((3 << 20)) /dev/zero | tr '\0' 'p'; printf '"}'; } >"$d/data/settings.json"
cp "$d/data/settings.json" "$d/out/before"
# Not read (too large) and so never saved over; a build that reads it whole may store the win.
run "record of 3 MB, then a win" 0 "cmp -s $d/data/settings.json $d/out/before || { grep -q '\"unlockValue\": 4' $d/data/settings.json && (( \$(wc -c <$d/data/settings.json) > 3 << 20 )); }" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); rm "$d/data/settings.json"; ln -s /dev/zero "$d/data/settings.json"
run "record linked to /dev/zero, then a win" 0 "[[ -c $d/data/settings.json ]]" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); mkdir -p "$d/synced"; mv "$d/data/settings.json" "$d/synced/record.json"; ln -s ../synced/record.json "$d/data/settings.json"
run "record that is a link, then a win" 0 "[[ -L $d/data/settings.json ]] && grep -q '\"StarValues\": \"3,2,1' $d/synced/record.json" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); echo "not the game's" >"$d/out/victim"; ln -s "$d/out/victim" "$d/data/settings.json.tmp"
run "settings.json.tmp linked outside, then a win" 0 "progress_kept $d && [[ \$(cat $d/out/victim) == \"not the game's\" ]]" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); mkdir -p "$d/data/settings.json.tmp/x"
run "nothing can be saved (a win)" 0 "same_record $d" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); chmod 555 "$d/data"
run "read-only data dir (a win)" 0 "progress_kept $d" -- --data-dir "$d/data" "${win[@]}"
chmod 755 "$d/data"
d=$(fresh); rm "$d/data/settings.json"; mkdir "$d/data/settings.json"
run "record is a directory" 0 "[[ -d $d/data/settings.json ]]" -- --data-dir "$d/data" "${win[@]}"
d=$(fresh); echo "not the game's" >"$d/out/victim"; ln -s "$d/out/victim" "$d/data/gl-programs.bin.tmp"
run "gl-programs.bin.tmp linked outside (offscreen GL)" any "[[ \$(cat $d/out/victim) == \"not the game's\" ]]" "[[ -s $d/data/gl-programs.bin ]] || ! grep -q 'program binar' $work/stderr" -- --data-dir "$d/data" --offscreen --frames 3

# --- level files ------------------------------------------------------------------------
lv="$work/levels"; mkdir -p "$lv"
printf '{}' >"$lv/empty.json"
printf '{"target": 500, "a": [[1,1,1,1,1,1,1,1]]}' >"$lv/nomove.json"
printf '{"move": 0, "a": [[1,1,1,1,1,1,1,1]]}' >"$lv/zero.json"
printf '\xef\xbb\xbf' >"$lv/bom.json"; cat "$assets/res/Level/7.json" >>"$lv/bom.json"
{ printf '{"move": 5, "a": [[1]], "pad": "'; head -c $((100 << 20)) /dev/zero | tr '\0' ' '; printf '"}'; } >"$lv/huge.json"
for level in empty nomove zero huge; do
    # Refused: the level page again, never a level running with no moves.
    d=$(fresh); run "--level-file $level.json" any "same_record $d" "! grep -q '\"screen\":\"Controller\"' $d/out/dump.json" -- --data-dir "$d/data" --level-file "$lv/$level.json" --frames 600 --dump "$d/out/dump.json"
done
d=$(fresh); run "--level-file /dev/zero" any "same_record $d" -- --data-dir "$d/data" --level-file /dev/zero --frames 60
d=$(fresh); run "--level-file with a byte-order mark" 0 "same_record $d" "grep -q '\"moves\":[1-9]' $d/out/dump.json" -- --data-dir "$d/data" --level-file "$lv/bom.json" --frames 300 --dump "$d/out/dump.json"

# --- assets: a copy of the asset root with one file broken --------------------------------
broken() {
    local root="$work/assets-$1"
    rm -rf "$root"
    cp -r "$assets" "$root"
    echo "$root"
}
root=$(broken atlas); : >"$root/res/assests/gameplay.plist"
d=$(fresh); run "empty gameplay atlas, level 5" 0 "same_record $d" "grep -q '\"screen\":\"LevelPageView\"' $d/out/dump.json" -- --data-dir "$d/data" --assets "$root" --level 5 --frames 900 --dump "$d/out/dump.json"
root=$(broken bigplist); head -c $((8 << 20)) /dev/zero | tr '\0' ' ' >>"$root/res/assests/gameplay.plist"
d=$(fresh); run "gameplay atlas of 8 MB" 0 "same_record $d" -- --data-dir "$d/data" --assets "$root" --level 5 --frames 300
root=$(broken fnt); head -c $((2 << 20)) /dev/zero | tr '\0' 'x' >>"$root/res/assests/fnt_score.fnt"
d=$(fresh); run "score font of 2 MB" 0 "same_record $d" -- --data-dir "$d/data" --assets "$root" --level 5 --frames 300
root=$(broken ttf); for f in "$root"/fonts/*.ttf "$root"/res/fonts/*.ttf; do [[ -e $f ]] && : >"$f"; done
d=$(fresh); run "empty TrueType fonts, then a win" 0 "progress_kept $d" -- --data-dir "$d/data" --assets "$root" "${win[@]}"
root=$(broken bigttf); for f in "$root"/res/fonts/*.ttf; do head -c $((40 << 20)) /dev/zero >>"$f"; done
d=$(fresh); run "TrueType fonts of 40 MB, then a win" 0 "progress_kept $d" -- --data-dir "$d/data" --assets "$root" "${win[@]}"
root=$(broken level); printf '{}' >"$root/res/Level/5.json"
d=$(fresh); run "shipped level 5 is {}" 0 "same_record $d" "grep -q '\"screen\":\"LevelPageView\"' $d/out/dump.json" -- --data-dir "$d/data" --assets "$root" --level 5 --frames 600 --dump "$d/out/dump.json"

echo "bad inputs: $cases cases, $crashes crashes, $lost with lost data, $wrong handled wrongly"
((crashes == 0 && lost == 0 && wrong == 0))
