#!/usr/bin/env bash
# Unsaved edits survive a crash and a quit, through the real launcher, program and versions tool
# on an X server of its own: edit, SIGKILL once the session's snapshot is written, start again (the edits come
# back as a show file, and a message box says so), edit, quit with OK on "End", and `velmora --versions` lists what was kept;
# the versions helper run beside the running program lists its snapshot as a running session's.
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
launcher=$1 send_close=$2

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log"; cat "$log"; } >&2; done
    exit 1
}

export XDG_DATA_HOME=$work/data HOME=$work/home
shows=$XDG_DATA_HOME/velmora
mkdir -p "$HOME"

# The launcher execs the program, so its process is the program's.
start() { # log name
    SDL_AUDIODRIVER=dummy "$launcher" >"$work/$1.log" 2>&1 &
    app_pid=$!
    sky=$(wait_window 'Velmora　(400x300)dots') || fail "no main window ($1)"
}

# Edit mode, then a new name for firework 0.
edit_name() { # name
    enter_edit_mode "$sky" || fail "edit mode opened no editor or no list"
    sleep 0.5
    xdotool windowfocus --sync "$editor"
    xdotool mousemove --window "$editor" 100 9 click 1
    xdotool key ctrl+a
    xdotool type --delay 50 "$1"
}

# The snapshot of a session's unsaved edits: .versions/unsaved/current-SESSION.tov.
snapshots() { find "$shows/.versions/unsaved" -maxdepth 1 -name 'current-*.tov' 2>/dev/null; }

# Session 1: edits, then a crash once they are in its snapshot.
start first
edit_name Crashed1
# The program writes it 30 seconds after the first edit.
deadline=$((SECONDS + 30 + patience))
while [ -z "$(snapshots)" ] && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
current=$(snapshots)
[ -n "$current" ] || fail "no snapshot within $((30 + patience)) seconds of editing"
grep -q Crashed1 "$current" || fail "the snapshot does not hold the edit"
cp "$current" "$work/crashed.tov"

# The versions helper beside the running program: the table marks the snapshot as a running
# session's.
"$launcher" --versions >"$work/beside.log" 2>&1 || fail "velmora --versions beside the program failed"
grep -q "running session" "$work/beside.log" || fail "the table does not mark the running session's snapshot"
[ -f "$current" ] || fail "the versions helper took the running program's snapshot"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
[ -f "$current" ] || fail "the crash took the snapshot along"
echo "crash: ${current##*/} left ($(wc -c <"$current") bytes)"

# Session 2: the program brings the edits back as a show file of their own, and says so in its
# window before anything else.
start second
box=$(wait_window Caution) || fail "the window did not say that the edits were brought back"
xdotool windowfocus --sync "$box" key Return
restored=$(sed -n 's/.*its unsaved edits are restored as //p' "$work/second.log")
[ -n "$restored" ] || fail "the program did not say where the edits went"
case "$restored" in "$shows"/unsaved-*.tov) ;; *) fail "restored to an odd place: $restored" ;; esac
cmp -s "$restored" "$work/crashed.tov" || fail "$restored is not the crashed session's edits"
[ ! -e "$current" ] || fail "the crashed session's snapshot is still there after the restore"
echo "restart: $restored"

# Edits, then quit with OK on "End".
edit_name Tanabata
"$send_close" "$sky"
box=$(wait_window End) || fail "no End confirmation"
xdotool windowfocus --sync "$box" key Return
wait_exit "$app_pid" || fail "OK did not end the program"
app_pid=
[ -z "$(snapshots)" ] || fail "quitting left a snapshot behind: $(snapshots)"

"$launcher" --versions >"$work/versions.log" 2>&1 || fail "velmora --versions failed"
cat "$work/versions.log"
grep -q '^\.versions/unsaved/[0-9]\{8\}-[0-9]\{6\}Z-[0-9]*\.tov .*Zandrel\.tov .*0:Tanabata' "$work/versions.log" ||
    fail "the table does not list the snapshot taken on quitting"
grep -q '0:Crashed1' "$work/versions.log" || fail "the table does not list the crashed session's edits"
echo "OK"
