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
source "$root/scripts/test-env.sh"
cd "$build"
# The verdict (scripts/test-verdict.sh) reads the run's results: failed tests are run again one at a time, a skip
# fails the run unless it is one for a privilege this run lacks (GTEST_SKIP() << "needs root: <why>") whose test,
# run again alone, ends with status 0 and no sanitizer report.
results=Testing/Temporary/LastTestResults.xml
rm -f "$results"
"${xvfb[@]}" ctest --output-on-failure -j "$(nproc)" --output-junit "$results" | tee ctest.log || true
"${xvfb[@]}" bash "$root/scripts/test-verdict.sh" "$build"
