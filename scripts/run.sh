#!/usr/bin/env bash
# Builds Velmora and starts it in the per-user show folder. Installs missing system packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

# The same launcher as the installed `velmora` command, configured for the build tree: it makes the
# per-user show folder, refreshes the standard files there (never a user's own show) and starts
# the program in it.
exec build/packaging/velmora
