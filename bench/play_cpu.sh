#!/usr/bin/env bash
# CPU the running program uses while the standard show plays: utime + stime from /proc over a
# measured stretch, at the start size (400x300) and at full screen, with openbox on an X server of
# its own (scripts/with-xserver.sh).
#
#   bench/play_cpu.sh VELMORA SHARE_DIR [SECONDS]
#
# VELMORA is the built program (build/playback/velmora), SHARE_DIR holds Zandrel.tov and the sounds
# (build/share/velmora). Sound goes to SDL's dummy driver. Prints one line per size, in % of one core.
set -euo pipefail
screen=1920x1080
if [ "${VELMORA_XSERVER:-none}" != "${DISPLAY:-}" ]; then
    exec bash "$(dirname "$0")/../scripts/with-xserver.sh" --screen "${screen}x24" bash "$0" "$@"
fi
velmora=$(realpath "$1") share=$(realpath "$2") seconds=${3:-60}
settle=5 # seconds after start-up (or the switch to full screen) before the count begins

work=$(mktemp -d)
wm_pid= app_pid=
cleanup() {
    [ -n "$app_pid" ] && { kill -9 "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; } || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in openbox xdotool; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
[ -f "$share/Zandrel.tov" ] || fail "no standard show in $share"
cp "$share"/* "$work"/

# openbox with one key of its own, so the window can be maximised as a user would.
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="W-Up"><action name="Maximize"/></keybind></keyboard>
</openbox_config>
XML
openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

# utime + stime of a process in clock ticks (fields 14 and 15; the name in field 2 may hold spaces).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    set -- $stat
    echo $((${12} + ${13}))
}

# Prints the share of one core the program used over $seconds, as a percentage with two decimals.
measure() {
    local before after hz
    hz=$(getconf CLK_TCK)
    before=$(cpu_ticks "$app_pid")
    sleep "$seconds"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while measured"
    after=$(cpu_ticks "$app_pid")
    awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

(cd "$work" && SDL_AUDIODRIVER=dummy exec "$velmora" >"$work/app.log" 2>&1) &
app_pid=$!

window=
for _ in $(seq 100); do
    for id in $(xdotool search --pid "$app_pid" --name 'dots$' 2>/dev/null || true); do
        case "$(xdotool getwindowname "$id" 2>/dev/null)" in Velmora*dots) window=$id ;; esac
    done
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "the main window did not appear"

sleep "$settle"
echo "caption: $(xdotool getwindowname "$window")"
small=$(measure)
echo "400x300: ${small} % of one core over ${seconds} s"

# Full screen as the sizes menu gives it: the window maximised, the menus hidden.
xdotool windowactivate --sync "$window" key super+Up
for _ in $(seq 50); do
    case "$(xdotool getwindowname "$window")" in *400x300*) sleep 0.1 ;; *) break ;; esac
done
sleep "$settle"
echo "caption: $(xdotool getwindowname "$window")"
full=$(measure)
echo "full screen: ${full} % of one core over ${seconds} s"
