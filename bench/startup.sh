#!/usr/bin/env bash
# Start-up of the program against a bare Qt window (bench/startup_bench.cpp), on an X server and a
# session bus of their own, with the X server, the bus and both programs pinned to the same cores.
#
#   bench/startup.sh BUILD_DIR [ROUNDS] [CPUS]
#
# BUILD_DIR is the build tree (build); CPUS a taskset list, 2-3 unless given.
set -euo pipefail
build=$(realpath "$1") rounds=${2:-15} cpus=${3:-2-3}
here=$(dirname "$(realpath "$0")")
for tool in taskset dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
XDG_RUNTIME_DIR=$runtime exec taskset -c "$cpus" bash "$here/../scripts/with-xserver.sh" --screen 1280x1024x24 \
    dbus-run-session -- "$build/bench/startup_bench" "$build/bench/bare_window" "$build/playback/velmora" \
    "$build/share/velmora" "$rounds"
