#!/usr/bin/env bash
# Builds Velmora and starts it in the per-user show folder. Installs missing system packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

# Shows live in the per-user show folder. The standard files are refreshed on every start;
# a user's own show files are never touched.
shows="${XDG_DATA_HOME:-$HOME/.local/share}/velmora"
mkdir -p "$shows"
for f in "$top"/build/share/velmora/*; do
  [ -e "$f" ] || continue
  cp -f "$f" "$shows/$(basename "$f")"
done
cd "$shows"
exec "$top/build/playback/velmora"
