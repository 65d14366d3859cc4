#!/usr/bin/env bash
# Velmora on a Wayland compositor, started by the real `velmora` command as a Wayland session
# starts it: weston in a window of this test's X server (its X11 back end, so that the pointer and
# keys xdotool sends reach the compositor as a person's would; the headless back end has no input at
# all). The screen shots are of what the compositor shows.
#   native:   no XWayland; the program runs on Wayland itself. The sky draws, its menu opens
#             エディットモード, and the editor and the list come up docked at the sky's sides inside
#             its window (no window of their own, which the compositor would put over the sky).
#   xwayland: with XWayland; the program runs as an X client there (the command's choice), the sky
#             at the place the form gives it, drawing; its menu opens the editor and the list.
# The compositor is weston, or mutter (GNOME's, nested in its own window of the X server in the
# same way; natively only). A shot of the docked layout is kept in $VELMORA_SHOTS when set.
# Usage (through scripts/with-xserver.sh): wayland_e2e.sh VELMORA-COMMAND native|xwayland [weston|mutter]
set -euo pipefail
velmora=$1 mode=$2 compositor=${3:-weston}
source "$(dirname "$0")/e2e_common.sh"
for tool in "$compositor" xdotool xwininfo import convert python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (bash scripts/install-deps.sh)"; exit 77; }
done
[ "$mode" = native ] || command -v Xwayland >/dev/null ||
    { echo "SKIP: Xwayland is missing (bash scripts/install-deps.sh)"; exit 77; }

host=$DISPLAY
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
# The compositor's window leaves a strip of the screen free: its X11 back end follows the pointer
# only once the pointer has entered the window from outside.
output_w=$((screen_w - 16)) output_h=$((screen_h - 16))
runtime=$work/runtime
mkdir -m 700 "$runtime"
# No panel and a plain background, so nothing but the program's windows is on the shots.
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
locking=false
EOF
xwayland_option=()
[ "$mode" = xwayland ] && xwayland_option=(--xwayland)
if [ "$compositor" = mutter ]; then
    [ "$mode" = native ] || { echo "SKIP: mutter is tried natively only"; exit 77; }
    # Nested in a window of the X server, on a session bus of its own (mutter asks for one).
    : >"$work/weston.log"
    XDG_RUNTIME_DIR=$runtime MUTTER_DEBUG_DUMMY_MODE_SPECS="${output_w}x${output_h}" \
        setsid dbus-run-session -- mutter --wayland --nested --no-x11 --wayland-display=velmora-test \
        </dev/null >"$work/weston.out" 2>&1 &
else
    XDG_RUNTIME_DIR=$runtime weston --config="$work/weston.ini" --backend=x11-backend.so --use-pixman \
        --width="$output_w" --height="$output_h" --socket=velmora-test "${xwayland_option[@]}" \
        --log="$work/weston.log" </dev/null >"$work/weston.out" 2>&1 &
fi
weston_pid=$!
# A compositor told to end as it starts may go on running, and spin once the X server is gone:
# after five seconds it is killed.
stop_weston() {
    if [ "$compositor" = mutter ]; then stop_group "$weston_pid"; else kill "$weston_pid" 2>/dev/null || true; fi
    local tries=50
    while kill -0 "$weston_pid" 2>/dev/null && [ $((tries--)) -gt 0 ]; do sleep 0.1; done
    kill -9 "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
}
# (The program may have ended already: a failed kill must not end the trap before the compositor.)
trap '[ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true; stop_weston; cleanup' EXIT
fail() {
    echo "FAIL: $*" >&2
    sed 's/^/  weston: /' "$work/weston.log" "$work/weston.out" >&2 2>/dev/null || true
    tail -n 40 "$work/velmora.err" 2>/dev/null | sed "s/^/  velmora: /" >&2 || true
    exit 1
}

deadline=$((SECONDS + patience))
until [ -S "$runtime/velmora-test" ]; do
    kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
    [ "$SECONDS" -lt "$deadline" ] || fail "weston opened no socket"
    sleep 0.1
done
xwayland=
if [ "$mode" = xwayland ]; then
    until xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log") &&
        [ -n "$xwayland" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "weston started no XWayland"
        sleep 0.1
    done
fi

# The compositor's shot as "R G B" counts and places, by a small reader of the PPM ImageMagick makes.
shot() { import -display "$host" -window root "$work/shot.png" && convert "$work/shot.png" "$work/shot.ppm"; }
pixels() { # python code run with `w`, `h` and `px(x, y)` -> (r, g, b) over the last shot
    python3 - "$work/shot.ppm" "$1" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maximum, then one white space
    while data[at:at + 1].isspace(): at += 1
    start = at
    while not data[at:at + 1].isspace(): at += 1
    fields.append(data[start:at])
w, h, body = int(fields[1]), int(fields[2]), data[at + 1:]
def px(x, y):
    i = 3 * (y * w + x)
    return tuple(body[i:i + 3])
def count(colour, left=0, top=0, right=None, bottom=None):
    right, bottom = right or w, bottom or h
    return sum(1 for y in range(top, bottom) for x in range(left, right) if px(x, y) == colour)
exec(sys.argv[2])
EOF
}
# The sky on the shot: 200 rows, one under the other, that each start a run of 300 black pixels at
# the same left edge, then up as long as the sky's right end is black (the labels are at its left).
# Prints "LEFT TOP", nothing while there is no such sky.
find_sky() {
    pixels '
black, runs = bytes(900), {}
for y in range(h):
    row = body[3 * w * y:3 * w * (y + 1)]
    at = row.find(black)
    while at != -1 and at % 3: at = row.find(black, at + 1)
    if at != -1: runs.setdefault(at // 3, []).append(y)
for left, rows in sorted(runs.items(), key=lambda r: -len(r[1])):
    for i in range(len(rows) - 199):
        if rows[i + 199] - rows[i] == 199:
            top = rows[i]
            while top > 0 and all(px(x, top - 1) == (0, 0, 0) for x in range(left + 300, left + 400)): top -= 1
            print(left, top); sys.exit(0)
'
}
# Sparks: pixels neither black nor the labels' greys, below the labels, inside the sky at $1 $2.
sparks_in() { pixels "
left, top = $1, $2
print(sum(1 for y in range(top + 40, min(h, top + 300)) for x in range(left, min(w, left + 400))
          if px(x, y) not in ((0, 0, 0), (128, 128, 128), (192, 192, 192))))"; }
wait_sparks() { # left top
    local deadline=$((SECONDS + patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shot && [ "$(sparks_in "$1" "$2")" -gt 20 ] && return 0
        sleep 0.3
    done
    return 1
}
# weston's X11 back end follows the pointer only once it has entered its window.
enter_compositor() {
    xdotool mousemove --sync "$((screen_w - 1))" "$((screen_h - 1))" sleep 0.2 mousemove --sync 10 10 sleep 0.2
}
click_at() { xdotool mousemove --sync "$1" "$2" sleep 0.3 click 1; }

mkdir -p "$work/home" "$work/data"
# A Wayland session's environment, and nothing of the test's own X server.
session=(env -u DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" XDG_DATA_HOME="$work/data"
    XDG_RUNTIME_DIR="$runtime" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=velmora-test SDL_AUDIODRIVER=dummy)
[ -n "$xwayland" ] && session+=(DISPLAY="$xwayland")
# Qt's Wayland messages name every window request, so the test sees whether one is made a child.
[ "$mode" = native ] && session+=(WAYLAND_DEBUG=client)
"${session[@]}" "$velmora" >"$work/velmora.out" 2>"$work/velmora.err" &
app_pid=$!
enter_compositor

if [ "$mode" = native ]; then
    deadline=$((SECONDS + patience))
    sky=
    while [ -z "$sky" ]; do
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
        [ "$SECONDS" -lt "$deadline" ] || fail "no sky of 400 by 300 came up"
        sleep 0.3
        shot && sky=$(find_sky)
    done
    read -r left top <<<"$sky"
    wait_sparks "$left" "$top" || fail "no sparks on the sky at $left,$top"
    # プレイモード, just above the sky's top-left corner; its menu opens white over the sky's corner.
    click_at "$((left + 20))" "$((top - 11))"
    deadline=$((SECONDS + patience))
    next_click=$((SECONDS + 4))
    until shot && [ "$(pixels "print(count((255, 255, 255), $left, $top, $left + 120, $top + 60))")" -gt 4000 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "プレイモード opened no menu"
        if [ "$SECONDS" -ge "$next_click" ]; then
            enter_compositor
            click_at "$((left + 20))" "$((top - 11))"
            next_click=$((SECONDS + 4))
        fi
        sleep 0.3
    done
    log=$work/velmora.err
    before=$(wc -l <"$log")
    xdotool key Down Down Return
    # The editor and the list come up inside the sky's window: the sky, still 400 by 300 somewhere,
    # has the editor's pale cyan value boxes in the 242 pixels at its left and the list's beige in
    # the 230 at its right, on its rows. Where the compositor has the window now is its own choice.
    docked() {
        pixels '
import re
sky = None
black = bytes(900)
for y in range(h):
    row = body[3 * w * y:3 * w * (y + 1)]
    at = row.find(black)
    while at != -1 and at % 3: at = row.find(black, at + 1)
    if at == -1: continue
    x = at // 3
    if y + 299 < h and all(px(x, y + d) == (0, 0, 0) and px(x + 399, y + d) == (0, 0, 0) for d in (40, 150, 290)):
        sky = (x, y); break
if sky is None: sys.exit(0)
left, top = sky
cyan = count((128, 255, 255), max(left - 244, 0), top, left, top + 300)
beige = count((168, 152, 144), left + 400, top - 30, min(left + 640, w), top + 300)
print(left, top, cyan, beige)'
    }
    deadline=$((SECONDS + patience))
    layout=
    while :; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            [ -n "${VELMORA_SHOTS:-}" ] && cp "$work/shot.png" "$VELMORA_SHOTS/wayland-$compositor-failed.png"
            fail "エディットモード showed no editor and list beside the sky (last: ${layout:-no sky})"
        fi
        sleep 0.3
        shot || continue
        layout=$(docked)
        read -r left top cyan beige <<<"${layout:-0 0 0 0}"
        [ -n "$layout" ] && [ "$cyan" -gt 300 ] && [ "$beige" -gt 1000 ] && break
    done
    [ -n "${VELMORA_SHOTS:-}" ] && cp "$work/shot.png" "$VELMORA_SHOTS/wayland-$compositor-docked.png"
    made() { tail -n "+$((before + 1))" "$log" | grep -aq "set_title(\"$1\")"; }
    if made 花火設定 || made 花火リスト; then
        fail "the editor or the list came as a window of its own, which the compositor places over the sky"
    fi
    echo "native on $compositor: sky at $left,$top drew; エディットモード docked the editor at its left" \
        "($cyan pale cyan pixels) and the list at its right ($beige beige pixels), in the sky's window"
else
    export DISPLAY=$xwayland
    caption='Velmora　(400x300)dots'
    sky=$(wait_window "$caption") || fail "no sky on XWayland ($xwayland): the program did not run through it"
    # Where the form puts its outer corner (1800, 1830 twips), give or take weston's frame.
    read -r x y < <(xwininfo -id "$sky" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\)/\1/p;
        s/.*Absolute upper-left Y: *\(-\?[0-9]*\)/\1/p' | paste -sd' ')
    [ "$x" -ge 120 ] && [ "$x" -le 160 ] && [ "$y" -ge 122 ] && [ "$y" -le 170 ] ||
        fail "the sky is at $x,$y, not at the form's place 120,122 within a frame"
    # The sky's picture as XWayland holds it, its top-left corner at 0, 0 of the shot.
    deadline=$((SECONDS + patience))
    until import -window "$sky" "$work/shot.png" && convert "$work/shot.png" "$work/shot.ppm" &&
        [ "$(sparks_in 0 22)" -gt 20 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no sparks on the sky"
        sleep 0.3
    done
    # The compositor's coordinates are XWayland's: プレイモード is near the window's top-left corner.
    DISPLAY=$host click_at "$((x + 20))" "$((y + 8))"
    deadline=$((SECONDS + patience))
    # Under load the first click can come before weston follows the pointer or the window takes
    # input: enter the compositor again and click again now and then while no menu has come.
    next_click=$((SECONDS + 4))
    until [ "$(xwininfo -root -children | grep -c '"velmora": ("velmora" "velmora")')" -gt 0 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "プレイモード opened no menu"
        if [ "$SECONDS" -ge "$next_click" ]; then
            DISPLAY=$host enter_compositor
            DISPLAY=$host click_at "$((x + 20))" "$((y + 8))"
            next_click=$((SECONDS + 4))
        fi
        sleep 0.2
    done
    DISPLAY=$host xdotool key Down Down Return
    editor=$(wait_window '花火設定') || fail "エディットモード opened no editor"
    list=$(wait_window '花火リスト') || fail "エディットモード opened no list"
    for w in "$editor" "$list"; do
        xwininfo -id "$w" | grep -q 'Map State: IsViewable' || fail "window $w is not shown"
    done
    echo "xwayland: the sky at $x,$y on $xwayland drew; its menu opened the editor and the list"
fi
