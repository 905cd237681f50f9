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
# A skipped test fails the run: it means a missing package or a set-up that half failed. Only a skip for a privilege
# this run lacks (GoogleTest's GTEST_SKIP() << "needs root: <why>") is listed without failing it. CTest marks skips
# "(Skipped)" in its summary; each is named with the reason its test wrote, taken from that test's own output in
# the log, which starts under its CTest name (for parameterised and typed tests not GoogleTest's name).
# Writes skipped-privilege.log and skipped-other.log, one entry per test (a reason of several lines continues on
# indented lines).
list_skipped() {
    local log=Testing/Temporary/LastTest.log
    [ -f "$log" ] || log=/dev/null
    sed -n '/^The following tests did not run:/,/^$/p' ctest.log | { grep -E '\((Skipped|Disabled)\)$' || true; } |
        sed -E 's/^[[:space:]]*[0-9]+ - //; s/ \((Skipped|Disabled)\)$/\t\1/' >skipped-names.log
    # The reason: the lines after GoogleTest's "<file>:<line>: Skipped" up to its "[  SKIPPED ]" line.
    awk -F '\t' -v privilege=skipped-privilege.log -v other=skipped-other.log '
        FILENAME == ARGV[1] { state[$1] = $2; order[++n] = $1; next }
        /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); on = 0; next }
        (name in state) && !(name in reason) && /: Skipped$/ { on = 1; reason[name] = ""; next }
        on && /^\[  SKIPPED \] / { on = 0; next }
        on { reason[name] = reason[name] == "" ? $0 : reason[name] "\n    " $0 }
        END {
            printf "" >privilege; printf "" >other
            for (i = 1; i <= n; ++i) {
                t = order[i]
                if (t in reason && index(reason[t], "needs root: ") == 1) { print t ": " reason[t] >privilege; continue }
                if (state[t] == "Disabled") text = "disabled (DISABLED_ in its name)"
                else if (!(t in reason)) text = "skipped; no reason found in its output"
                else if (reason[t] == "") text = "skipped without a reason"
                else text = reason[t]
                print t ": " text >other
            }
        }' skipped-names.log "$log"
}
report_skipped() {
    if [ -s skipped-privilege.log ]; then
        echo "=== skipped for a privilege this run lacks (these do not fail the run):"
        cat skipped-privilege.log
    fi
    if [ -s skipped-other.log ]; then
        echo "=== these tests were skipped, so the run fails (install what they name and run again):"
        cat skipped-other.log
        return 1
    fi
}
status=0
"${xvfb[@]}" ctest --output-on-failure -j "$(nproc)" | tee ctest.log || status=$?
list_skipped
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
