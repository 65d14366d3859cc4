#!/usr/bin/env bash
# Where the windows of edit mode stand, in the real program under a window manager: entering
# エディットモード, the sky steps out from under the editor (which keeps its own place) to its right,
# with the list beside it, so neither covers the sky; starting a show puts the sky back where it
# was. The places are the X server's; a shot of each stage is kept in $VELMORA_SHOTS when set.
# Usage (through scripts/with-xserver.sh): edit_mode_places_e2e.sh VELMORA SHARE-DIR openbox|xfwm4
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
velmora=$1 share=$2 manager=${3:-openbox}
start_program "$velmora" "$share" "$manager"

# The outer rectangle of a window on the screen, the manager's frame included (its extents, as the
# manager announces them): "LEFT TOP RIGHT BOTTOM".
outer() {
    local l=0 r=0 t=0 b=0
    read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,) || true
    xwininfo -id "$1" | awk -v l="${l:-0}" -v r="${r:-0}" -v t="${t:-0}" -v b="${b:-0}" '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} /^ *Width:/ {w = $NF}
        /^ *Height:/ {h = $NF} END {print x - l, y - t, x + w - 1 + r, y + h - 1 + b}'
}
# Waits until the manager has framed the window (it announces the frame's extents) and the window's
# outer rectangle has stopped changing for a second, and prints it.
settled() {
    local last= now still=0 deadline=$((SECONDS + patience))
    until xprop -id "$1" _NET_FRAME_EXTENTS | grep -q '='; do
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.1
    done
    while [ "$still" -lt 10 ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
        now=$(outer "$1")
        if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
        last=$now
    done
    echo "$last"
}
overlap() { # rect rect -> true when they share a pixel
    local a=($1) b=($2)
    [ "${a[0]}" -le "${b[2]}" ] && [ "${b[0]}" -le "${a[2]}" ] && [ "${a[1]}" -le "${b[3]}" ] && [ "${b[1]}" -le "${a[3]}" ]
}
keep_shot() { [ -n "${VELMORA_SHOTS:-}" ] && import -window root "$VELMORA_SHOTS/places-$manager-$1.png" || true; }

before=$(settled "$sky")
echo "show mode: the sky at $before"
keep_shot show
enter_edit_mode "$sky" || fail "edit mode opened no editor or no list"
editor_at=$(settled "$editor") list_at=$(settled "$list") sky_at=$(settled "$sky")
echo "edit mode: the editor at $editor_at, the sky at $sky_at, the list at $list_at"
keep_shot edit
read -r el et _ <<<"$editor_at"
# The editor's own first place, 270 and 1020 twips: 18, 68 pixels, give or take the manager's frame.
[ "$el" -ge 10 ] && [ "$el" -le 26 ] && [ "$et" -ge 60 ] && [ "$et" -le 76 ] ||
    fail "the editor left its own place: $editor_at"
! overlap "$editor_at" "$sky_at" || fail "the editor covers the sky: editor $editor_at, sky $sky_at"
! overlap "$list_at" "$sky_at" || fail "the list covers the sky: list $list_at, sky $sky_at"
[ "$(cut -d' ' -f2 <<<"$sky_at")" = "$(cut -d' ' -f2 <<<"$before")" ] || fail "the sky moved up or down: $sky_at"

# 花火大会, the caution's OK, スタート: show mode again, and the sky where it was.
xdotool mousemove --window "$sky" 20 8 click 1
sleep 0.5
xdotool key Down Return
box=$(wait_window Caution) || fail "花火大会 in edit mode gave no caution"
xdotool windowfocus --sync "$box" key Return
setup=$(wait_window 花火大会) || fail "no show setup dialog"
xdotool windowfocus --sync "$setup" key Return # スタート is the dialog's default button
deadline=$((SECONDS + patience))
while xdotool search --onlyvisible --name '^花火設定$' >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "スタート did not close the editor"
    sleep 0.1
done
after=$(settled "$sky")
echo "show mode again: the sky at $after"
keep_shot back
[ "$after" = "$before" ] || fail "the sky did not go back to $before: it is at $after"
echo "OK"
