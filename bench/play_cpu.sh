#!/usr/bin/env bash
# CPU the running program uses while the standard show plays, against the floor (floor_window.cpp:
# a Qt window repainting a small rectangle on the same beat), at four sizes of the sky: 400x300 (the
# start), 800x600, 1920x1080 and 3840x2160. For each size an X server of its own holds both windows
# side by side, the floor's as large as the program's; both run at once, pinned with the server to the
# same cores, and are measured over the same stretches (the CPU time of all their threads, from
# /proc). Prints the median share of one core of each and their ratio.
#
#   bench/play_cpu.sh BUILD_DIR [SECONDS] [ROUNDS] [CPUS] [SIZE...]
#
# BUILD_DIR is the build tree (build); SECONDS the length of one stretch (10), ROUNDS how many (5),
# CPUS a taskset list (2-3), SIZEs some of the four (WxH). Sound goes to SDL's dummy driver.
set -euo pipefail
fail() { echo "play_cpu: $*" >&2; exit 1; }

if [ "${1:-}" != --size ]; then
    build=$(realpath "$1") seconds=${2:-10} rounds=${3:-5} cpus=${4:-2-3}
    shift $(($# < 4 ? $# : 4))
    sizes=("$@")
    [ ${#sizes[@]} -gt 0 ] || sizes=(400x300 800x600 1920x1080 3840x2160)
    for tool in taskset xdotool; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
    [ -f "$build/share/velmora/Zandrel.tov" ] || fail "no standard show in $build/share/velmora"
    printf '%-10s %12s %12s %7s\n' sky velmora floor ratio
    for size in "${sizes[@]}"; do
        w=${size%x*} h=${size#*x}
        taskset -c "$cpus" bash "$(dirname "$0")/../scripts/with-xserver.sh" \
            --screen "$((2 * w + 60))x$((h + 100))x24" bash "$0" --size "$w" "$h" "$build" "$seconds" "$rounds"
    done
    exit 0
fi

w=$2 h=$3 build=$4 seconds=$5 rounds=$6
work=$(mktemp -d)
app_pid= floor_pid=
cleanup() {
    for pid in $app_pid $floor_pid; do
        kill -9 "$pid" 2>/dev/null || continue
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap 'status=$?; cleanup; exit $status' EXIT
find "$build/share/velmora" -maxdepth 1 -type f -exec cp -t "$work" {} +

# Nanoseconds on a CPU of all the process's threads.
cpu_ns() {
    local total=0 ns _
    for stat in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$stat" 2>/dev/null || continue
        total=$((total + ns))
    done
    echo "$total"
}

window_of() { # pid, name pattern
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --pid "$1" --name "$2" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    fail "no window $2 appeared"
}

sky_size() { xdotool getwindowname "$1" | sed -n 's/.*(\([0-9]*x[0-9]*\))dots$/\1/p'; }

(cd "$work" && SDL_AUDIODRIVER=dummy exec "$build/playback/velmora" >"$work/app.log" 2>&1) &
app_pid=$!
window=$(window_of "$app_pid" 'dots$')
xdotool windowmove --sync "$window" 0 0
if [ "$(sky_size "$window")" != "${w}x${h}" ]; then
    eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH, HEIGHT
    current=$(sky_size "$window")
    xdotool windowsize "$window" $((w + 2)) $((HEIGHT - ${current#*x} + h))
    for _ in $(seq 50); do [ "$(sky_size "$window")" = "${w}x${h}" ] && break; sleep 0.1; done
fi
[ "$(sky_size "$window")" = "${w}x${h}" ] || fail "the sky is $(sky_size "$window"), not ${w}x${h}"
eval "$(xdotool getwindowgeometry --shell "$window")"

"$build/bench/floor_window" "$WIDTH" "$HEIGHT" >"$work/floor.log" 2>&1 &
floor_pid=$!
floor=$(window_of "$floor_pid" '^floor window$')
xdotool windowmove --sync "$floor" $((WIDTH + 20)) 0
sleep 3

hz_app=() hz_floor=()
for _ in $(seq "$rounds"); do
    a0=$(cpu_ns "$app_pid") f0=$(cpu_ns "$floor_pid")
    sleep "$seconds"
    a1=$(cpu_ns "$app_pid") f1=$(cpu_ns "$floor_pid")
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended while measured"
    hz_app+=($((a1 - a0))) hz_floor+=($((f1 - f0)))
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
app=$(median "${hz_app[@]}") floor=$(median "${hz_floor[@]}")
awk -v a="$app" -v f="$floor" -v s="$seconds" -v size="${w}x${h}" 'BEGIN {
    printf "%-10s %10.3f %% %10.3f %% %6.2fx\n", size, 100 * a / 1e9 / s, 100 * f / 1e9 / s, a / f }'
