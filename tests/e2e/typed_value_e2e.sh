#!/usr/bin/env bash
# A value typed into the editor's box with real keys, in the real program under a window manager: a
# click into 横位置's box and "120" with Enter move the firework (the sky relaunches it at the left,
# where 120 of 800 m is) and the bar; "999" is refused and the box keeps 120; Esc gives the old value
# back from a half-typed one; Ctrl+Z takes the typed value back to 400, the sky's middle; a click on
# the next box takes what was typed as leaving the box. A shot of each stage is kept in
# $VELMORA_SHOTS when set.
# Usage (through scripts/with-xserver.sh): typed_value_e2e.sh VELMORA SHARE-DIR openbox|xfwm4
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
velmora=$1 share=$2 manager=${3:-openbox}
start_program "$velmora" "$share" "$manager"
enter_edit_mode "$sky" || fail "edit mode opened no editor or no list"

# 横位置's box, inside "★位置・速度など★", and its bar.
shoot_value() { import -window "$editor" -crop 25x17+56+40 +repage "$work/$1.png"; }
shoot_bar() { import -window "$editor" -crop 97x17+104+40 +repage "$work/$1.png"; }
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" = 0 ]; }
# Waits until the shot $2 of part $1 (value or bar) is as the shot $3 (or, with "not", is not).
wait_shown() { # [not] value|bar now-shot reference-shot
    local negate= deadline=$((SECONDS + patience))
    [ "$1" = not ] && { negate=1; shift; }
    while [ "$SECONDS" -lt "$deadline" ]; do
        "shoot_$1" "$2"
        if same "$2" "$3"; then [ -z "$negate" ] && return 0; else [ -n "$negate" ] && return 0; fi
        sleep 0.2
    done
    return 1
}
# Waits until something lit (the rising shell or its sparks) is on the sky between the columns $1
# and $2 of its 400 and nothing between $3 and $4 (as far as a burst's ring never reaches): the
# firework launched where it should.
wait_sky() { # from to clear-from clear-to what
    local deadline=$((SECONDS + patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
        import -window "$sky" "$work/sky.png"
        # The sky below the menu bar and the show's titles, down to above its ground line.
        local lit clear
        lit=$(convert "$work/sky.png" -crop "$(($2 - $1))x250+$1+50" -format '%[fx:maxima]' info:)
        clear=$(convert "$work/sky.png" -crop "$(($4 - $3))x250+$3+50" -format '%[fx:maxima]' info:)
        if awk -v l="$lit" -v c="$clear" 'BEGIN { exit !(l > 0.3 && c < 0.1) }'; then return 0; fi
        sleep 0.1
    done
    fail "$5: the sky shows no firework where it should"
}
keep() { [ -n "${VELMORA_SHOTS:-}" ] && import -window root "$VELMORA_SHOTS/typed-$manager-$1.png" || true; }

sleep 1 # the windows settle
shoot_value value0
shoot_bar bar0
wait_sky 190 210 0 60 "before typing" # 400 m, the middle

xdotool windowfocus --sync "$editor" || true
xdotool mousemove --window "$editor" 68 48 click 1 # the click selects the value: typing replaces it
sleep 0.3
xdotool type --delay 60 120
xdotool key Return
wait_shown not value value1 value0 || fail "Enter did not take the typed value"
wait_shown not bar bar1 bar0 || fail "the bar did not follow the typed value"
wait_sky 50 70 300 400 "120 typed" # 120 m, the sky relaunched at the left
keep 1-entered
echo "120 and Enter: taken, the bar and the sky follow"

xdotool type --delay 60 999
xdotool key Return
sleep 0.3
keep 2-refused
wait_shown value now value1 || fail "999 was not refused"
echo "999 and Enter: refused, the box keeps 120"

xdotool type --delay 60 55
xdotool key Escape
wait_shown value now value1 || fail "Esc did not give the old value back"
echo "55 and Esc: the old value back"

xdotool key ctrl+z
wait_shown value now value0 || fail "Ctrl+Z did not take the typed value back"
wait_shown bar now bar0 || fail "Ctrl+Z did not take the bar back"
wait_sky 190 210 0 60 "after Ctrl+Z"
keep 3-undone
echo "Ctrl+Z: 400 again, on the bar and on the sky"

# Leaving the box for another one, by a click, takes what was typed; Ctrl+Z there takes it back. The
# keyboard goes to 横初速's box first, so that the click into 横位置's selects its value again.
xdotool mousemove --window "$editor" 68 80 click 1
sleep 0.3
xdotool mousemove --window "$editor" 68 48 click 1
sleep 0.3
xdotool type --delay 60 250
xdotool mousemove --window "$editor" 68 80 click 1
wait_sky 115 135 240 290 "250 typed, the box left" # 250 m: its burst never reaches where 400's does
shoot_value value2
same value2 value0 && fail "leaving the box did not take the typed value"
same value2 value1 && fail "leaving the box did not take the typed value"
keep 4-left
xdotool key ctrl+z
wait_shown value now value0 || fail "Ctrl+Z did not take back the value taken on leaving the box"
echo "250 and a click on the next box: taken; Ctrl+Z: 400 again"
echo "OK"
