#!/usr/bin/env bash
# Builds Velmora and runs every test. Installs missing system packages first.
# Then the same test suite once more, built by clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (any finding fails), and a short fuzz run on the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON -DVELMORA_TESTS=ON \
  -DVELMORA_BENCHMARKS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600

# ---- Sanitizers ----
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
# Leak checking is off for the suite: Qt, fontconfig and the X and audio libraries keep
# allocations alive until exit, which LeakSanitizer reports as leaks. The tests that need no
# window run again below with leak checking on, and so does the fuzzer.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900
ASAN_OPTIONS=detect_leaks=1 build-asan/tests/engine_tests --gtest_brief=1
ASAN_OPTIONS=detect_leaks=1 build-asan/tests/fuzz/fuzz_replay_tests --gtest_brief=1

# ---- A short fuzz run: every show file the fuzzer makes up in about a minute ----
# New inputs go to a scratch folder; a crash is kept in build-asan/fuzz-findings/ for the report
# (commit it to fuzz/regressions/ once it is fixed).
fuzz_new=$(mktemp -d)
trap 'rm -rf "$fuzz_new"' EXIT
mkdir -p build-asan/fuzz-findings
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 build-asan/fuzz/velmora_fuzz_show \
  -max_total_time="${VELMORA_FUZZ_SECONDS:-60}" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix=build-asan/fuzz-findings/ "$fuzz_new" fuzz/corpus fuzz/regressions
