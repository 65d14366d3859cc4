#!/usr/bin/env bash
# Starts Velmora on an X server of its own (scripts/with-xserver.sh) with the standard files, checks
# the caption and that coloured sparks reach the screen, then closes it by the close box: Cancel
# keeps it, OK ends it.
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
velmora=$1 send_close=$2 share=$3
caption='Velmora　(400x300)dots'

for f in Zandrel.tov bomb_1.wav ball1.wav; do
    [ -f "$share/$f" ] || fail "the standard file $share/$f has not been built"
done
find "$share" -maxdepth 1 -type f -exec cp -t "$work" {} +

(cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" exec "$velmora" >"$work/app.log" 2>&1) &
app_pid=$!

# The main window and its caption.
window=$(wait_window "$caption") || fail "no window captioned $caption"
echo "window $window: $caption"

# Coloured sparks on the sky: pixels with strong saturation below the title labels.
eval "$(xdotool getwindowgeometry --shell "$window")"
coloured=0
deadline=$((SECONDS + patience))
while [ "$SECONDS" -lt "$deadline" ]; do
    import -window root "$work/shot.png"
    coloured=$(convert "$work/shot.png" -crop "398x230+$((X + 1))+$((Y + 60))" +repage -colorspace HSB \
        -channel G -separate -threshold 50% -format '%[fx:round(mean*w*h)]' info:)
    [ "$coloured" -ge 40 ] && break
    sleep 0.4
done
[ "$coloured" -ge 40 ] || fail "no coloured sparks seen on the sky"
echo "coloured pixels on the sky: $coloured"

# Until the box $1 has left the screen, for the program has read the answer.
box_gone() {
    local deadline=$((SECONDS + patience))
    while grep -qx "$1" <<<"$(xdotool search --onlyvisible --name '^End$' 2>/dev/null || true)"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Close box, then Cancel (Escape): the program goes on.
"$send_close" "$window"
box=$(wait_window End) || fail "the close box brought no End confirmation"
xdotool windowfocus --sync "$box" key Escape
box_gone "$box" || fail "Cancel did not close the End confirmation"
kill -0 "$app_pid" 2>/dev/null || fail "Cancel ended the program"
[ "$(xdotool getwindowname "$window")" = "$caption" ] || fail "the main window is gone after Cancel"
# The sky goes on moving: a later shot differs from this one.
import -window root "$work/a.png"
moved=
deadline=$((SECONDS + patience))
while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    import -window root "$work/b.png"
    [ "$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)" != 0 ] && { moved=1; break; }
done
[ -n "$moved" ] || fail "the sky stood still after Cancel"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after Cancel"
echo "Cancel: still running"

# Close box, then OK (Return): the program ends.
"$send_close" "$window"
box=$(wait_window End) || fail "the second close brought no End confirmation"
xdotool windowfocus --sync "$box" key Return
wait_exit "$app_pid" || fail "OK did not end the program"
wait "$app_pid" && status=0 || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "OK: ended"

# Sound came out: the disk driver's stream is not all silence.
peak=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$work/audio.raw" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
awk -v p="$peak" 'BEGIN { exit !(p > 0.01) }' || fail "no sound reached the audio device (peak $peak)"
echo "sound peak: $peak"
