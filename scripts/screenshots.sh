#!/usr/bin/env bash
# Makes the README pictures from the real program under its own Xvfb: the night sky at 800 x 600
# during a burst (docs/sky.png) and edit mode with the editor, the sky and the list (docs/editor.png),
# in Japanese and again in English (docs/sky-en.png, docs/editor-en.png).
# Usage: scripts/screenshots.sh [BUILD_DIR [OUT_DIR]]   (defaults: build, docs)
# The program runs with a scratch show folder, so the user's own folder is never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${VELMORA_XSERVER:-none}" != "${DISPLAY:-}" ]; then
    exec bash scripts/with-xserver.sh --screen 1280x800x24 bash scripts/screenshots.sh "$@"
fi
build=${1:-build}
out=${2:-docs}
tries=${VELMORA_SHOT_TRIES:-30} # shots taken for each picture; the brightest one is kept

launcher=$build/packaging/velmora
[ -x "$launcher" ] || { echo "screenshots: no $launcher; build first (cmake --build $build)" >&2; exit 1; }
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"

work=$(mktemp -d)
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "screenshots: $*" >&2
    [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log" >&2
    exit 1
}

# Waits are for something to happen; the deadline only ends a broken run (a working one needs a
# second or two, more under the sanitizers on a busy machine).
patience=60

# The window on the screen whose name is exactly $1, after waiting for it (mapped: one that is not
# shown yet can be neither moved into place nor shot).
window_named() {
    local id deadline=$((SECONDS + patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
        for id in $(xdotool search --onlyvisible --name "$2" 2>/dev/null || true); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
        done
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}

# Menus by keyboard, as a user without a mouse would: Alt opens the menu bar, the arrows walk it.
keys() {
    xdotool windowfocus --sync "$sky" 2>/dev/null || true
    xdotool key --delay 120 "$@"
    sleep 0.6
}

# Lit pixels in a rectangle of the screen shot $1: WxH+X+Y.
lit() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 6% -format '%[fx:round(mean*w*h)]' info:; }

# Takes $tries shots of the window $2 into $1 and keeps the one with the most lit pixels in the
# rectangle $3 of it (the sky below the menu bar); more while none is lit yet (the sky is dark
# between fireworks, and a busy machine may be slow to show the next one).
brightest() {
    local target=$1 id=$2 area=$3 best=-1 n shots=0 deadline=$((SECONDS + patience))
    while [ "$shots" -lt "$tries" ] || { [ "$best" -le 200 ] && [ "$SECONDS" -lt "$deadline" ]; }; do
        import -window "$id" "$work/shot.png"
        shots=$((shots + 1))
        n=$(lit "$work/shot.png" "$area")
        if [ "$n" -gt "$best" ]; then
            best=$n
            cp "$work/shot.png" "$work/best.png"
        fi
        sleep 0.35
    done
    [ "$best" -gt 200 ] || fail "the sky stayed dark in every shot for $target ($shots shots)"
    mv "$work/best.png" "$target"
    echo "$(basename "$target"): $best lit pixels"
}

# The pictures in one language: $1 the language, $2 the file names' suffix, then the captions the
# windows have in it (the sky at 400 x 300 and at 800 x 600, the editor, the list).
shoot() {
    local language=$1 suffix=$2 sky_small=$3 sky_real=$4 editor_title=$5 list_title=$6
    rm -rf "$work/home" "$work/data"
    mkdir -p "$work/home"
    HOME=$work/home XDG_DATA_HOME=$work/data LANGUAGE=$language SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb \
        "$launcher" >"$work/app.log" 2>&1 &
    app_pid=$!

    sky=$(window_named "$sky_small" '^Velmora') || fail "the night sky did not open"

    # サイズ > リアル (800x600).
    keys alt Right Down Down Down Return
    window_named "$sky_real" '^Velmora' >/dev/null || fail "the size menu did not give 800 x 600"
    xdotool windowmove --sync "$sky" 0 0
    brightest "$work/sky$suffix.png" "$sky" "800x560+1+40"
    convert "$work/sky$suffix.png" -strip "$out/sky$suffix.png"

    # サイズ > １／２ (400x300), then プレイモード > エディットモード(リピート再生).
    keys alt Right Down Down Return
    window_named "$sky_small" '^Velmora' >/dev/null || fail "the size menu did not give 400 x 300"
    keys alt Down Down Return
    editor=$(window_named "$editor_title" "$editor_title") || fail "edit mode did not open the editor"
    list=$(window_named "$list_title" "$list_title") || fail "edit mode did not open the list"

    # Side by side on a quiet desktop: the editor, the sky, the list, each shot on its own.
    x=0
    for id in "$editor" "$sky" "$list"; do
        xdotool windowmove --sync "$id" "$x" 0
        eval "$(xdotool getwindowgeometry --shell "$id")"
        x=$((x + WIDTH + 12))
    done
    sleep 0.5
    import -window "$editor" "$work/editor.png"
    import -window "$list" "$work/list.png"
    brightest "$work/edit-sky.png" "$sky" "400x280+1+20"
    convert -background '#4b5563' -gravity north "$work/editor.png" "$work/edit-sky.png" "$work/list.png" \
        +smush 12 -bordercolor '#4b5563' -border 12 -strip "$out/editor$suffix.png"

    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

shoot ja "" 'Velmora　(400x300)dots' 'Velmora　(800x600)dots' '花火設定' '花火リスト'
shoot en -en 'Velmora (400x300 dots)' 'Velmora (800x600 dots)' 'Firework editor' 'Firework list'
echo "pictures written to $out/"
