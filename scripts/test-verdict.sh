#!/usr/bin/env bash
# The verdict on a CTest run: exits 0 when the run passes, 1 when it fails, naming each test that fails it.
#
#   scripts/test-verdict.sh <build folder>
#
# Reads the results of the run that `ctest --output-junit Testing/Temporary/LastTestResults.xml` made in the build
# folder (CTest takes that path from the build folder). The run fails for
# - a test that failed, did not run or timed out, and fails again when run alone (failed tests are run again one
#   at a time: one that failed only beside the others, on a busy machine, is listed without failing the run);
# - a test skipped for anything but a privilege this run lacks (a missing package, a set-up that half failed, a
#   disabled test), named with the reason it gave;
# - a test skipped for a privilege (GTEST_SKIP() << "needs root: <why>") that, run again alone, ends with a status
#   other than 0, or whose output holds a sanitizer report. CTest marks a test skipped whenever its output holds
#   "[  SKIPPED ]", whatever its exit status, and records no exit status; so a leak found at exit, or an error in a
#   destructor, after the skip would otherwise pass.
# A clean privilege skip is listed and does not fail the run. Writes skipped-privilege.log, skipped-failed.log,
# skipped-other.log, and for failed tests failed-beside-others.log and rerun.log, in the build folder. Tests that
# need an X display get the caller's (the test command runs this under xvfb-run).
set -uo pipefail

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 <build folder>" >&2
    exit 2
fi
cd "$1" || exit 2
results=Testing/Temporary/LastTestResults.xml
sanitizer_report='ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer|runtime error: '
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sorts the tests of the results file into
#   $work/failed     names of tests that failed or did not run;
#   $work/privilege  name, a tab, 1 when its output holds a sanitizer report (else 0), a tab, the reason;
#   $work/other      name, ": ", the reason;
#   $work/count      the number of tests in the run.
# A reason of several lines is kept on one, its lines parted by \037. The reason of a GoogleTest skip is the lines
# after its "<file>:<line>: Skipped" up to its "[  SKIPPED ]" line.
sort_results() {
    : >"$work/failed"
    : >"$work/privilege"
    : >"$work/other"
    if [ ! -s "$results" ]; then
        echo "0" >"$work/count"
        return
    fi
    awk -v work="$work" -v sanitizer="$sanitizer_report" '
        function attribute(line, key,    s) {
            s = line
            if (!sub(".*[ \t]" key "=\"", "", s))
                return ""
            sub(/".*/, "", s)
            return unescape(s)
        }
        function unescape(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
            gsub(/&amp;/, "\\&", s)
            return s
        }
        function output_line(s) {
            s = unescape(s)
            if (s ~ sanitizer)
                report = 1
            if (in_reason && s ~ /^\[  SKIPPED \] /)
                in_reason = 0
            else if (in_reason)
                reason = reason == "" ? s : reason "\037" s
            else if (!found && s ~ /: Skipped$/)
                in_reason = found = 1
        }
        function output_text(line) {
            if (index(line, "</system-out>")) {
                sub(/<\/system-out>.*/, "", line)
                in_output = 0
            }
            output_line(line)
        }
        in_output { output_text($0); next }
        /^\t\t<system-out>/ { in_output = 1; output_text(substr($0, length("\t\t<system-out>") + 1)); next }
        /^\t<testcase name="/ {
            ++count
            name = attribute($0, "name"); status = attribute($0, "status")
            message = reason = ""; found = in_reason = report = 0
            next
        }
        /^\t\t<skipped message="/ { message = attribute($0, "message"); next }
        /^\t<\/testcase>/ {
            if (status == "fail" || (status == "notrun" && message !~ /^SKIP_/)) {
                print name >(work "/failed")
            } else if (status == "disabled") {
                print name ": disabled (DISABLED_ in its name, or its DISABLED property)" >(work "/other")
            } else if (status == "notrun") {
                if (index(reason, "needs root: ") == 1)
                    print name "\t" report "\t" reason >(work "/privilege")
                else if (!found)
                    print name ": skipped; no reason found in its output" >(work "/other")
                else if (reason == "")
                    print name ": skipped without a reason" >(work "/other")
                else
                    print name ": " reason >(work "/other")
            }
        }
        END { print count + 0 >(work "/count") }' "$results"
}

# The test's command, working folder, environment and time limit as CTest runs it, from its JSON listing: prints
# them as shell words (folder, limit, NAME=value..., --, command...), nothing for a test of no such name.
test_command() {
    if [ ! -s "$work/tests.json" ]; then
        # The listing writes LastTest.log anew: the run's log is put back.
        cp Testing/Temporary/LastTest.log "$work/last.log" 2>/dev/null
        ctest --show-only=json-v1 >"$work/tests.json" 2>/dev/null
        cp "$work/last.log" Testing/Temporary/LastTest.log 2>/dev/null
    fi
    jq -r --arg name "$1" '.tests[] | select(.name == $name and .command != null)
        | ((.properties // []) | map({key: .name, value: .value}) | from_entries) as $p
        | [($p.WORKING_DIRECTORY // "."), ($p.TIMEOUT // 1500 | tostring)] + ($p.ENVIRONMENT // []) + ["--"]
          + .command | @sh' "$work/tests.json"
}

# Runs each privilege skip of $work/privilege again alone and appends it to skipped-privilege.log when it ended with
# status 0 and no sanitizer report, else to skipped-failed.log with what went wrong.
judge_privilege_skips() {
    local name report reason words fields folder limit status problem n=0
    while IFS=$'\t' read -r name report reason; do
        n=$((n + 1))
        words=$(test_command "$name")
        status=
        if [ -n "$words" ]; then
            eval "fields=($words)"
            folder=${fields[0]} limit=${fields[1]}
            local i=2 environment=()
            while [ "${fields[i]}" != "--" ]; do
                environment+=("${fields[i]}")
                i=$((i + 1))
            done
            (cd "$folder" && env "${environment[@]}" timeout -k 10 "$limit" "${fields[@]:i+1}") \
                </dev/null >"$work/alone-$n.log" 2>&1
            status=$?
            grep -qE "$sanitizer_report" "$work/alone-$n.log" && report=1
        fi
        reason=$(printf '%s' "$reason" | sed 's/\x1f/\n    /g')
        if [ "$status" = 0 ] && [ "$report" = 0 ]; then
            printf '%s: %s\n' "$name" "$reason" >>skipped-privilege.log
            continue
        fi
        if [ -z "$status" ]; then
            problem="it could not be run again alone (its command not found, or no jq)"
        elif [ "$status" = 0 ]; then
            problem="its output holds a sanitizer report"
        elif [ "$status" = 124 ]; then
            problem="run again alone, it did not end within its time limit"
        else
            problem="run again alone, it ended with status $status"
            [ "$report" = 1 ] && problem="$problem and a sanitizer report"
        fi
        printf '%s: %s, after its skip (%s)\n' "$name" "$problem" "$reason" >>skipped-failed.log
        grep -hE "$sanitizer_report" "$work/alone-$n.log" 2>/dev/null | head -n 3 | sed 's/^/    /' >>skipped-failed.log
    done <"$work/privilege"
}

# Takes the skips of the run just sorted into the logs.
take_skips() {
    sed 's/\x1f/\n    /g' "$work/other" >>skipped-other.log
    judge_privilege_skips
}

: >skipped-privilege.log
: >skipped-failed.log
: >skipped-other.log
verdict=0
# The run's own log, before any ctest call below writes it anew.
cp Testing/Temporary/LastTest.log "$work/run.log" 2>/dev/null || : >"$work/run.log"
sort_results
if [ "$(cat "$work/count")" = 0 ]; then
    echo "=== no test results in $PWD/$results: run ctest --output-junit $results there first"
    exit 1
fi
take_skips
if [ -s "$work/failed" ]; then
    echo "=== assertions of the failed tests ==="
    grep -hE -A3 ": Failure$|runtime error|ERROR: AddressSanitizer|ERROR: LeakSanitizer" "$work/run.log" |
        cut -c1-200 | head -n 40
    cp "$work/failed" failed-beside-others.log
    echo "=== failed tests run again one at a time ==="
    rm -f "$results"
    ctest --rerun-failed --output-on-failure -j 1 --output-junit "$results" >rerun.log 2>&1
    sort_results
    take_skips
    grep -E "Test +#" rerun.log | cut -c1-200
    if [ "$(cat "$work/count")" = 0 ]; then
        echo "=== the failed tests could not be run again (the run fails); rerun.log says:"
        tail -n 5 rerun.log
        verdict=1
    elif [ -s "$work/failed" ]; then
        grep -E ": Failure$|Sanitizer" rerun.log | cut -c1-200 | tail -n 30
        echo "=== these tests failed, also alone (the run fails):"
        cat "$work/failed"
        verdict=1
    else
        echo "=== these tests failed only beside the others and passed alone: $(tr '\n' ' ' <failed-beside-others.log)"
    fi
fi
if [ -s skipped-privilege.log ]; then
    echo "=== skipped for a privilege this run lacks (these do not fail the run):"
    cat skipped-privilege.log
fi
if [ -s skipped-failed.log ]; then
    echo "=== these tests skipped for a privilege this run lacks, then failed (the run fails):"
    cat skipped-failed.log
    verdict=1
fi
if [ -s skipped-other.log ]; then
    echo "=== these tests were skipped, so the run fails (install what they name and run again):"
    cat skipped-other.log
    verdict=1
fi
exit "$verdict"
