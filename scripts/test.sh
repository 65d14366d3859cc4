#!/usr/bin/env bash
# Builds Velmora and runs every test. Installs missing system packages first.
# Then the same test suite once more, built by clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (any finding fails), and a short fuzz run on the committed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
# The builds are the presets of CMakePresets.json: default (build/) and sanitize (build-asan/).
cmake --preset default
cmake --build --preset default -j"$jobs"
# Every test passes whatever the locale of the person running it: the suite runs in the plain C
# locale that scripts get, and under an English and a German one (install-deps.sh generates them).
# The web player's page tests (label "web": the emscripten build, then the page in headless
# chromium and Firefox against velmora-render) are part of the suite; they run once, under the
# first locale, since the page chooses its language from the browser's, not the locale.
web=()
for locale in C.UTF-8 en_US.UTF-8 de_DE.UTF-8; do
  echo "---- the suite under LANG=$locale ----"
  env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" ctest --preset default -j"$jobs" "${web[@]}"
  web=(-LE web)
done

# ---- Sanitizers ----
cmake --preset sanitize
cmake --build --preset sanitize -j"$jobs"
# Leak checking is off for the suite (the preset's ASAN_OPTIONS): Qt, fontconfig and the X and
# audio libraries keep allocations alive until exit, which LeakSanitizer reports as leaks. The
# tests that need no window run again below with leak checking on, and so does the fuzzer.
ctest --preset sanitize -j"$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1
ASAN_OPTIONS=detect_leaks=1 build-asan/tests/engine_tests --gtest_brief=1
ASAN_OPTIONS=detect_leaks=1 build-asan/tests/store_tests --gtest_brief=1
ASAN_OPTIONS=detect_leaks=1 build-asan/tests/core/core_tests --gtest_brief=1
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
