#!/usr/bin/env bash
# Full screen in the real program, from real keys and clicks under a window manager: フルスクリーン
# chosen from the keyboard (Alt and the arrows) hides the menus and Esc brings the window back; in
# edit mode, entered from the keyboard, F11 on the sky goes to full screen and Esc back again; the
# manager's own maximize (a double click on the caption) keeps the menus. The caption tells the
# sky's size; the screen shows whether the menu bar is there.
# Usage (through scripts/with-xserver.sh): full_screen_e2e.sh VELMORA SHARE-DIR openbox|xfwm4
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
velmora=$1 share=$2 manager=${3:-openbox}
normal='Velmora　(400x300)dots'
start_program "$velmora" "$share" "$manager"
sleep 1 # the first sizing and the manager's frame settle

caption() { xdotool getwindowname "$sky"; }
# Waits until the caption is $1 (or, with "not", until it is something else).
wait_caption() { # [not] caption
    local negate= deadline=$((SECONDS + patience))
    [ "$1" = not ] && { negate=1; shift; }
    while [ "$SECONDS" -lt "$deadline" ]; do
        if [ "$(caption)" = "$1" ]; then [ -z "$negate" ] && return 0; else [ -n "$negate" ] && return 0; fi
        sleep 0.1
    done
    return 1
}
# The menu bar is on the screen: the window's top rows are the bar's light grey, not the black sky.
menus_shown() {
    local x y light
    read -r x y < <(xwininfo -id "$sky" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\)/\1/p;
        s/.*Absolute upper-left Y: *\(-\?[0-9]*\)/\1/p' | paste -sd' ')
    import -window root "$work/shot.png"
    light=$(convert "$work/shot.png" -crop "200x12+$((x + 100))+$((y + 4))" +repage -colorspace Gray \
        -format '%[fx:round(100*mean)]' info:)
    [ "$light" -ge 70 ]
}
# フルスクリーン from the keyboard: Alt reaches the menu bar, Right goes past the disabled
# 各種ウィンドウ to サイズ, Return opens it on its first item, three Downs reach フルスクリーン.
full_screen_from_the_keyboard() {
    xdotool key alt
    sleep 0.3
    xdotool key Right
    sleep 0.3
    xdotool key Return
    sleep 0.3
    xdotool key Down Down Down Return
}

# Show mode: the menu's フルスクリーン, then Esc.
xdotool windowactivate --sync "$sky" 2>/dev/null || xdotool mousemove --window "$sky" 200 -10 click 1
full_screen_from_the_keyboard
wait_caption not "$normal" || fail "フルスクリーン from the keyboard did not enlarge the sky"
echo "full screen: $(caption)"
! menus_shown || fail "the menus are shown in full screen"
xdotool key Escape
wait_caption "$normal" || fail "Esc did not leave full screen (the caption says $(caption))"
menus_shown || fail "the menus did not come back after Esc"
echo "Esc: back at $(caption), with the menus"

# Edit mode from the keyboard, then the sky active again, F11 and Esc.
xdotool key alt
sleep 0.3
xdotool key Return
sleep 0.3
xdotool key Down Return # opened from the keyboard, the menu starts on its first item, 花火大会
editor=$(wait_window '花火設定') || fail "エディットモード from the keyboard opened no editor"
wait_window '花火リスト' >/dev/null || fail "エディットモード from the keyboard opened no list"
sleep 0.5
xdotool windowactivate --sync "$sky" 2>/dev/null || true
deadline=$((SECONDS + patience))
until [ "$(xdotool getactivewindow 2>/dev/null)" = "$sky" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the sky never became the active window"
    sleep 0.1
done
xdotool key F11
wait_caption not "$normal" || fail "F11 on the sky in edit mode did not go to full screen"
xdotool key Escape
wait_caption "$normal" || fail "Esc in edit mode did not leave full screen (the caption says $(caption))"
menus_shown || fail "the menus did not come back after Esc in edit mode"
echo "edit mode: F11 and Esc, back at $(caption)"

# The manager's maximize: a double click on the caption. The menus stay; a second one restores.
read -r x y < <(xwininfo -id "$sky" | sed -n 's/.*Absolute upper-left X: *\(-\?[0-9]*\)/\1/p;
    s/.*Absolute upper-left Y: *\(-\?[0-9]*\)/\1/p' | paste -sd' ')
xdotool mousemove "$((x + 330))" "$((y - 8))" click --repeat 2 --delay 80 1
wait_caption not "$normal" || fail "the double click on the caption did not maximize the window"
sleep 0.5
menus_shown || fail "the menus went with the window manager's maximize ($(caption))"
echo "maximized by the manager: $(caption), with the menus"
xdotool key Escape
sleep 0.5
[ "$(caption)" != "$normal" ] || fail "Esc restored a window the manager had maximized"
echo "OK"
