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
if ! "${xvfb[@]}" ctest --output-on-failure -j "$(nproc)"; then
    # The end of the log explains the failures: their assertions, then a second run of the failed tests alone.
    echo "=== assertions of the failed tests ==="
    grep -hE -A3 ": Failure$|runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer" Testing/Temporary/LastTest*.log |
        cut -c1-200 | head -n 40 || true
    echo "=== failed tests run again one at a time ==="
    "${xvfb[@]}" ctest --rerun-failed -j 1 2>&1 | grep -E "Test +#" | cut -c1-200 | tail -n 20 || true
    exit 1
fi
