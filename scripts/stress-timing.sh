#!/usr/bin/env bash
# Runs tests on two cores kept busy, so that a verdict that hangs on timing (a test that judges a program by when it
# looked) shows before it lands:
#
#   scripts/stress-timing.sh <build folder> [N]   the tests that watch programs, each run until it fails, at most
#                                                 N times (30)
#   scripts/stress-timing.sh <build folder> --suite
#                                                 the whole suite once, judged by scripts/test-verdict.sh
#
# CTest and every test it starts run on two cores (taskset; 0 and 1, or those STRESS_CORES names, such as "2,3"), which
# four spinning processes, started and stopped by this script, keep busy; the tests get the test command's environment
# (scripts/test-env.sh). Set TIMING_TESTS to a CTest regular expression to run other tests than the ones below. Exits
# 0 when every run passed.
set -uo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ ! -d "$1" ] || ! [[ "${2:-30}" =~ ^([1-9][0-9]*|--suite)$ ]]; then
    echo "usage: $0 <build folder> [N | --suite]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mode=${2:-30}
# The tests that watch a program and act at a point of its run, or wait for what it does: lock notices and the
# dialog of a waiting save, signals mid-compile, child processes and their groups, detached programs, timed status
# texts.
watchers='HeldLock|aits_for_another|aitsForAnother|SaveWaitNotice|SaveWaitDialog|OutputTargets\.the_code_files_wait'
watchers+='|KompilEditorSignals|KompilEditorCompileTest\.Cancel|CompileRunTest\.|BgCompileTab\.|ModelFileProgram\.TheConv'
watchers+='|ChildProcess\.|StartDetachedProcess|OpenDocsTest|Win32Process|Win32Shell|DoExport\.the_final_message'
watchers+='|MaxHostDemo\.exports|FindReplace\.TimedStatusTexts|OutputFileInPlace\.two_saves|OutputTargets\.a_readers_locks'
timing_tests=${TIMING_TESTS:-$watchers}
cores=${STRESS_CORES:-0,1}
spinners=4

source "$root/scripts/test-env.sh"
pids=()
stop_spinning() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    pids=()
}
trap stop_spinning EXIT
for _ in $(seq "$spinners"); do
    taskset -c "$cores" bash -c 'while :; do :; done' &
    pids+=($!)
done

cd "$build" || exit 2
if [ "$mode" = --suite ]; then
    results=Testing/Temporary/LastTestResults.xml
    rm -f "$results"
    taskset -c "$cores" "${xvfb[@]}" ctest -j 2 --output-on-failure --output-junit "$results" >stress-suite.log 2>&1
    tail -n 3 stress-suite.log
    taskset -c "$cores" "${xvfb[@]}" bash "$root/scripts/test-verdict.sh" "$build"
    exit
fi
taskset -c "$cores" "${xvfb[@]}" ctest -j 2 -R "$timing_tests" --repeat "until-fail:$mode" --output-on-failure
