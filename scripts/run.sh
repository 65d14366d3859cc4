#!/usr/bin/env bash
# Builds Velmora and starts it in the per-user show folder. Installs the missing system packages that
# building and running need first; the test tools come with scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --run
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build # as configured before (scripts/test.sh builds the tests there too)
else
  cmake --preset run
fi
cmake --build --preset run -j"$(nproc)"

# The same launcher as the installed `velmora` command, configured for the build tree: it makes the
# per-user show folder, refreshes the standard files there (never a user's own show) and starts
# the program in it.
exec build/packaging/velmora
