#!/usr/bin/env bash
# Runs a command with an X server of its own (Xvfb) and stops the server when the command ends.
# Usage: scripts/with-xserver.sh [--screen WxHxD] [--open] [--] COMMAND [ARG...]
#   --screen WxHxD  the screen's size and depth (default 1280x1024x24)
#   --open          no access control (-ac), for clients that run as another user
# Every test and script that needs a display comes through here. The server picks a free display
# itself (-displayfd) and writes its number once it accepts clients; the whole line is read, and
# the server must then answer a client. One that fails either way (X servers started by other
# programs at the same moment may take the number first) is stopped and another one started, up
# to three times. The command gets DISPLAY, and VELMORA_XSERVER set to the same display (so a
# script can tell that it runs on a server of its own); its exit status is this script's.
# The server never resets: by default an X server resets when its last client leaves and drops the
# clients that connect meanwhile, so a program starting while a test's short xdotool calls come and
# go would be refused ("could not connect to display") now and then.
set -euo pipefail

screen=1280x1024x24
access=()
while [ $# -gt 0 ]; do
    case $1 in
    --screen) screen=$2; shift 2 ;;
    --open) access=(-ac); shift ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--screen WxHxD] [--open] [--] COMMAND [ARG...]" >&2; exit 2; }
for tool in Xvfb xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "with-xserver: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid= command_pid=
stop_server() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
    exec 4<&- 2>/dev/null || true
}
trap '[ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null || true; stop_server; rm -rf "$work"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP

# Starts one server; on success sets DISPLAY and leaves the number's pipe open on fd 4 for the
# server's life (a server whose write fails would give up).
start_server() {
    rm -f "$work/number"
    mkfifo "$work/number"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${access[@]}" 3>"$work/number" \
        2>>"$work/xvfb.log" </dev/null &
    xvfb_pid=$!
    exec 4<"$work/number"
    local number=
    # The line comes once the server is ready; end of file when it died first.
    read -r -t 30 -u 4 number || number=
    case $number in
    '' | *[!0-9]*) return 1 ;;
    esac
    xdpyinfo -display ":$number" >/dev/null 2>&1 || return 1
    export DISPLAY=":$number" VELMORA_XSERVER=":$number"
}

started=
for attempt in 1 2 3; do
    if start_server; then
        started=1
        break
    fi
    stop_server
    sleep "$attempt"
done
if [ -z "$started" ]; then
    echo "with-xserver: no X server answered after three starts" >&2
    sed 's/^/  Xvfb: /' "$work/xvfb.log" >&2 || true
    exit 1
fi

# In the background, so that a signal to this script is handled at once and stops both.
"$@" 4<&- <&0 &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
if [ "$status" -ne 0 ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-xserver: the X server on $DISPLAY ended before the command did" >&2
    sed 's/^/  Xvfb: /' "$work/xvfb.log" >&2 || true
fi
exit "$status"
