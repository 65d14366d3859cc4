#!/usr/bin/env bash
# CPU the running program uses while the standard show plays, against the floor (floor_window.cpp:
# a Qt window repainting a small rectangle on the same beat), at four sizes of the sky: 400x300 (the
# start), 800x600, 1920x1080 and 3840x2160. Each of the two runs on an X server of its own with a
# screen such a sky is seen on (1280x1024 for the two small skies, one just holding the window for
# the large ones), the floor's window as large as the program's; both run at once, pinned with their
# servers to the same cores, and are measured over the same stretches (the CPU time of all their
# threads, from /proc). Prints the median share of one core of each and their ratio.
#
#   bench/play_cpu.sh BUILD_DIR [SECONDS] [ROUNDS] [CPUS] [SIZE...]
#
# BUILD_DIR is the build tree (build); SECONDS the length of one stretch (10), ROUNDS how many (5),
# CPUS a taskset list (2-3), SIZEs some of the four (WxH). Sound goes to SDL's dummy driver.
set -euo pipefail
fail() { echo "play_cpu: $*" >&2; exit 1; }
here=$(dirname "$(realpath "$0")")

if [ "${1:-}" != --run ]; then
    build=$(realpath "$1") seconds=${2:-10} rounds=${3:-5} cpus=${4:-2-3}
    shift $(($# < 4 ? $# : 4))
    sizes=("$@")
    [ ${#sizes[@]} -gt 0 ] || sizes=(400x300 800x600 1920x1080 3840x2160)
    for tool in taskset xdotool; do command -v "$tool" >/dev/null || fail "$tool is not installed"; done
    [ -f "$build/share/velmora/Zandrel.tov" ] || fail "no standard show in $build/share/velmora"
    meet=$(mktemp -d)
    trap 'rm -rf "$meet"' EXIT
    printf '%-10s %12s %12s %7s\n' sky velmora floor ratio
    for size in "${sizes[@]}"; do
        w=${size%x*} h=${size#*x}
        screen="$((w + 2 > 1280 ? w + 2 : 1280))x$((h + 60 > 1024 ? h + 60 : 1024))x24"
        rm -rf "${meet:?}"/*
        for who in velmora floor; do
            taskset -c "$cpus" bash "$here/../scripts/with-xserver.sh" --screen "$screen" \
                bash "$0" --run "$who" "$w" "$h" "$build" "$seconds" "$rounds" "$meet" &
        done
        for _ in $(seq 300); do
            [ -f "$meet/velmora.ready" ] && [ -f "$meet/floor.ready" ] && break
            [ -f "$meet/failed" ] && break
            sleep 0.1
        done
        [ -f "$meet/velmora.ready" ] && [ -f "$meet/floor.ready" ] || { wait; fail "the windows did not come up at $size"; }
        touch "$meet/go"
        wait
        [ -f "$meet/velmora.cpu" ] && [ -f "$meet/floor.cpu" ] || fail "no figures at $size"
        awk -v a="$(cat "$meet/velmora.cpu")" -v f="$(cat "$meet/floor.cpu")" -v s="$seconds" -v size="$size" 'BEGIN {
            printf "%-10s %10.3f %% %10.3f %% %6.2fx\n", size, 100 * a / 1e9 / s, 100 * f / 1e9 / s, a / f }'
    done
    exit 0
fi

who=$2 w=$3 h=$4 build=$5 seconds=$6 rounds=$7 meet=$8
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap 'status=$?; [ $status -eq 0 ] || touch "$meet/failed"; cleanup; exit $status' EXIT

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

if [ "$who" = velmora ]; then
    find "$build/share/velmora" -maxdepth 1 -type f -exec cp -t "$work" {} +
    (cd "$work" && SDL_AUDIODRIVER=dummy exec "$build/playback/velmora" >"$work/app.log" 2>&1) &
    pid=$!
    window=$(window_of "$pid" 'dots$')
    xdotool windowmove --sync "$window" 0 0
    if [ "$(sky_size "$window")" != "${w}x${h}" ]; then
        eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH, HEIGHT
        current=$(sky_size "$window")
        xdotool windowsize "$window" $((w + 2)) $((HEIGHT - ${current#*x} + h))
        for _ in $(seq 50); do [ "$(sky_size "$window")" = "${w}x${h}" ] && break; sleep 0.1; done
    fi
    [ "$(sky_size "$window")" = "${w}x${h}" ] || fail "the sky is $(sky_size "$window"), not ${w}x${h}"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$WIDTH $HEIGHT" >"$meet/velmora.size"
else
    for _ in $(seq 300); do [ -f "$meet/velmora.size" ] && break; sleep 0.1; done
    [ -f "$meet/velmora.size" ] || fail "the program's window did not come up"
    read -r width height <"$meet/velmora.size"
    "$build/bench/floor_window" "$width" "$height" >"$work/floor.log" 2>&1 &
    pid=$!
    window=$(window_of "$pid" '^floor window$')
    xdotool windowmove --sync "$window" 0 0
fi
sleep 3
touch "$meet/$who.ready"
for _ in $(seq 600); do [ -f "$meet/go" ] && break; sleep 0.05; done
[ -f "$meet/go" ] || fail "never told to start"

figures=()
for _ in $(seq "$rounds"); do
    before=$(cpu_ns "$pid")
    sleep "$seconds"
    kill -0 "$pid" 2>/dev/null || fail "$who ended while measured"
    figures+=($(($(cpu_ns "$pid") - before)))
done
printf '%s\n' "${figures[@]}" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' >"$meet/$who.cpu"
