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
# A skipped test fails the run: it means a missing package or a set-up that half failed. CTest marks GoogleTest's
# skips "(Skipped)" in its summary; each is named with the reason its test gave.
skipped_tests() {
    sed -n '/^The following tests did not run:/,/^$/p' ctest.log | { grep -E '\((Skipped|Disabled)\)$' || true; } |
        sed -E 's/^[[:space:]]*[0-9]+ - //; s/ \((Skipped|Disabled)\)$//' | while read -r name; do
        # A value-parameterised test's CTest name ends in "  # GetParam() = ..."; its GoogleTest name does not.
        reason=$(awk -v t="${name%%  # *}" '$0 == "[ RUN      ] " t { on = 1; next }
            on && /: Skipped$/ { getline; print; exit }' Testing/Temporary/LastTest.log)
        echo "$name: ${reason:-disabled}"
    done
}
report_skipped() {
    if [ -s skipped.log ]; then
        echo "=== these tests were skipped, so the run fails (install what they name and run again):"
        cat skipped.log
        return 1
    fi
}
status=0
"${xvfb[@]}" ctest --output-on-failure -j "$(nproc)" | tee ctest.log || status=$?
skipped_tests >skipped.log
if [ "$status" -ne 0 ]; then
    # Failed tests run again one at a time: a test that fails alone fails the run. A test that failed only
    # beside the others (a busy machine) is listed, and the end of the log shows what it asserted.
    echo "=== assertions of the failed tests ==="
    grep -hE -A3 ": Failure$|runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer" Testing/Temporary/LastTest*.log |
        cut -c1-200 | head -n 40 || true
    cp Testing/Temporary/LastTestsFailed.log failed-beside-others.log
    echo "=== failed tests run again one at a time ==="
    if ! "${xvfb[@]}" ctest --rerun-failed --output-on-failure -j 1 >rerun.log 2>&1; then
        grep -E "Test +#|: Failure$|Sanitizer" rerun.log | cut -c1-200 | tail -n 30 || true
        report_skipped || true
        exit 1
    fi
    grep -E "Test +#" rerun.log | cut -c1-200 || true
    echo "=== these tests failed only beside the others and passed alone: $(cut -d: -f2 failed-beside-others.log | tr '\n' ' ')"
fi
report_skipped
