#!/usr/bin/env bash
# The X server of scripts/with-xserver.sh takes every client however the others come and go: three
# streams of short clients, as a test's xdotool calls are, and not one of them refused. (A server
# that resets when its last client leaves drops one that connects meanwhile.)
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"

clients() { # stream -> how many of its 150 clients were refused, into $work/refused.STREAM
    local refused=0
    for _ in $(seq 150); do xdpyinfo >/dev/null 2>&1 || refused=$((refused + 1)); done
    echo "$refused" >"$work/refused.$1"
}
for stream in 1 2 3; do clients "$stream" & done
wait

refused=$(awk '{ n += $1 } END { print n }' "$work"/refused.*)
echo "clients refused: $refused of 450"
[ "$refused" -eq 0 ] || { echo "FAIL: the X server refused $refused clients" >&2; exit 1; }
