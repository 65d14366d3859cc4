#!/usr/bin/env bash
# Undo from the keyboard in the real program on an X server of its own: in edit mode a new name typed
# into the editor and a click on a bar's arrow are two steps; Ctrl+Z takes them back one by one,
# Ctrl+Shift+Z and Ctrl+Y make them again, all from real key events with the keyboard on the bar;
# after the box of 初期化 and after the show data dialog, Ctrl+Z reaches the list untouched; back at
# the show as read, quitting keeps no unsaved edits. On bare X, or under openbox when asked.
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
velmora=$1 send_close=$2 share=$3 manager=${4:-}

# With "openbox", the windows have a window manager's frames and focus.
start_program "$velmora" "$share" "$manager"

enter_edit_mode "$sky" || fail "edit mode opened no editor or no list"

# What the screen shows of the list window (the names), of its rows below the selected one (the
# same whichever window has the keyboard), of its show title, or of the editor's first value box
# (横位置, inside "★位置・速度など★"), into shot $2.
shoot() { # list|rows|title|value shot
    if [ "$1" = list ]; then
        import -window "$list" "$work/$2.png"
    elif [ "$1" = rows ]; then
        import -window "$list" -crop 180x180+4+190 +repage "$work/$2.png"
    elif [ "$1" = title ]; then
        import -window "$list" -crop 121x14+88+112 +repage "$work/$2.png"
    else
        import -window "$editor" -crop 25x17+56+40 +repage "$work/$2.png"
    fi
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = 0 ]; }
# Waits until the window part $1 looks as in shot $2 (or, with "not", until it no longer does).
wait_shown() { # [not] list|rows|title|value shot
    local negate= deadline=$((SECONDS + patience))
    [ "$1" = not ] && { negate=1; shift; }
    while [ "$SECONDS" -lt "$deadline" ]; do
        shoot "$1" now
        if same now "$2"; then [ -z "$negate" ] && return 0; else [ -n "$negate" ] && return 0; fi
        sleep 0.2
    done
    return 1
}
# Both parts as in the two shots.
expect() { # list-shot value-shot what
    wait_shown list "$1" || fail "$3: the list does not show what it should"
    wait_shown value "$2" || fail "$3: the value box does not show what it should"
    echo "$3: as it should"
}

sleep 1 # the windows settle (the first fill, the list's first paint)
shoot list names0
shoot rows rows0
shoot title title0
shoot value value0
# Step 1: a new name for firework 0.
xdotool windowfocus --sync "$editor"
xdotool mousemove --window "$editor" 100 9 click 1
xdotool key ctrl+a
xdotool type --delay 50 Undone
wait_shown not list names0 || fail "the typed name never reached the list"
sleep 0.5
shoot list names1
# Step 2: a click on the right arrow of the 横位置 bar, which takes the keyboard with it.
xdotool mousemove --window "$editor" 195 48 click 1
wait_shown not value value0 || fail "the arrow did not move the bar"
sleep 0.5
shoot value value1

xdotool key ctrl+z
expect names1 value0 "Ctrl+Z (the bar)"
xdotool key ctrl+z
expect names0 value0 "Ctrl+Z (the name)"
xdotool key ctrl+shift+z
expect names1 value0 "Ctrl+Shift+Z (the name)"
xdotool key ctrl+y
expect names1 value1 "Ctrl+Y (the bar)"
xdotool key ctrl+z ctrl+z
expect names0 value0 "Ctrl+Z twice"

# 初期化 asks first; its box gone, the keyboard is the list's again, so Ctrl+Z with no click takes
# the template back out (under openbox, which gives no tool window the keyboard by itself).
xdotool mousemove --window "$list" 184 160 click 1
box=$(wait_window Clear) || fail "初期化 asked nothing"
xdotool windowfocus --sync "$box" key Return
wait_shown not rows rows0 || fail "初期化 did not replace the show"
sleep 0.5
xdotool key ctrl+z
wait_shown rows rows0 || fail "Ctrl+Z right after 初期化 did not reach the list"
echo "Ctrl+Z right after 初期化: as it should"

# So with the show data dialog: a new title, the dialog closed, and Ctrl+Z at once takes it back.
xdotool mousemove --window "$list" 164 136 click 1
box=$(wait_window 大会データ) || fail "大会ﾃﾞｰﾀ設定 opened no dialog"
xdotool windowfocus --sync "$box" key ctrl+a
xdotool type --delay 50 Retitled
xdotool key Return
wait_shown not title title0 || fail "the dialog's new title never reached the list"
sleep 0.5
xdotool key ctrl+z
wait_shown title title0 || fail "Ctrl+Z right after the show data dialog did not reach the list"
echo "Ctrl+Z right after the show data dialog: as it should"

# Back at the show as read: quitting keeps nothing among the unsaved edits.
"$send_close" "$sky"
box=$(wait_window End) || fail "no End confirmation"
xdotool windowfocus --sync "$box" key Return
wait_exit "$app_pid" || fail "OK did not end the program"
app_pid=
kept=0
[ -d "$work/.versions" ] && kept=$(find "$work/.versions" -name '*.tov' | wc -l)
[ "$kept" -eq 0 ] || fail "quitting at the show as read kept $kept unsaved snapshot(s)"
echo "OK"
