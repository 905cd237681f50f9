#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/check-format.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DYOL_SANITIZE=ON -DYOL_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
# GUI and OpenGL tests draw on a virtual X server; tests that take screenshots start their own.
cd "$build"
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
# The verdict (scripts/test-verdict.sh) reads the run's results: failed tests are run again one at a time, a skip
# fails the run unless it is one for a privilege this run lacks (GTEST_SKIP() << "needs root: <why>") whose test,
# run again alone, ends with status 0 and no sanitizer report.
results=Testing/Temporary/LastTestResults.xml
rm -f "$results"
"${xvfb[@]}" ctest --output-on-failure -j "$(nproc)" --output-junit "$results" | tee ctest.log || true
"${xvfb[@]}" bash "$root/scripts/test-verdict.sh" "$build"
