#!/usr/bin/env bash
# Builds Velmora and starts it in the per-user show folder. Installs missing system packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target velmora
exec build/playback/velmora
