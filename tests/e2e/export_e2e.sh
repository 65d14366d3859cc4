#!/usr/bin/env bash
# Export from the real program under a window manager: 書き出し... in the list opens the dialog whole
# on the screen; 書き出し makes a picture of the current firework beside the show, and then, with
# 花火大会全体 and ウェブページ chosen, the show's web page in a folder; 閉じる closes the dialog. The
# files are the tool's (velmora-render beside the program). A shot of each stage is kept in
# $VELMORA_SHOTS when set.
# Usage (through scripts/with-xserver.sh): export_e2e.sh VELMORA SHARE-DIR openbox|xfwm4
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
velmora=$1 share=$2 manager=${3:-openbox}
start_program "$velmora" "$share" "$manager"
enter_edit_mode "$sky" || fail "edit mode opened no editor or no list"
keep() { [ -n "${VELMORA_SHOTS:-}" ] && import -window root "$VELMORA_SHOTS/export-$manager-$1.png" || true; }
# Waits until the file $1 is there and not empty.
wait_file() {
    local deadline=$((SECONDS + patience))
    until [ -s "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

sleep 1 # the windows settle
xdotool mousemove --window "$list" 44 136 click 1 # 書き出し...
dialog=$(wait_window 書き出し) || fail "書き出し... opened no dialog"
sleep 0.5
# The whole dialog, its frame included, is on the screen.
read -r x y w h < <(xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}')
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] ||
    fail "the dialog stands at $x,$y ${w}x$h, off the ${sw}x$sh screen"
keep 1-open

xdotool mousemove --window "$dialog" 252 262 click 1 # 書き出し, with この花火 and 絵 chosen
wait_file "$work/Zandrel.png" || fail "no picture of the firework"
[ "$(head -c 8 "$work/Zandrel.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "Zandrel.png is no PNG"
sleep 0.5
keep 2-picture
echo "a picture of the current firework: Zandrel.png"

xdotool mousemove --window "$dialog" 60 56 click 1   # 花火大会全体
xdotool mousemove --window "$dialog" 236 120 click 1 # ウェブページ（フォルダ）
sleep 0.3
xdotool mousemove --window "$dialog" 252 262 click 1 # 書き出し
wait_file "$work/Zandrel/index.html" || fail "no web page of the show"
for part in velmora.js velmora.wasm Zandrel.tov; do
    [ -s "$work/Zandrel/$part" ] || fail "the web page has no $part"
done
sleep 0.5
keep 3-web-page
echo "the show's web page: Zandrel/index.html"

xdotool mousemove --window "$dialog" 332 262 click 1 # 閉じる
deadline=$((SECONDS + patience))
while xdotool getwindowname "$dialog" >/dev/null 2>&1 && xwininfo -id "$dialog" | grep -q IsViewable; do
    [ "$SECONDS" -lt "$deadline" ] || fail "閉じる left the dialog open"
    sleep 0.1
done
echo "OK"
