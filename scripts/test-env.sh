# The environment of a test run, sourced by the scripts that run tests: the sanitizers' options, and in xvfb the
# command that runs a program on a virtual X server, where GUI and OpenGL tests draw (tests that take screenshots
# start their own).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan-suppressions.txt:print_suppressions=0"
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
