#!/usr/bin/env bash
# Builds every program a user starts (release build, no sanitizers): the GUI programs YOLTovan, YOLMipsmith and
# YOLKompilEditor, the converter, the compilers and the command-line tools, and prints where each is. The programs
# find each other in this build folder with no setting changed (README, "Where the programs find each other").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYOL_TESTS=OFF >/dev/null
cmake --build "$build" --target programs -j "$(nproc)"
echo "== Programs built (start the GUI programs on an X display):"
while IFS=$'\t' read -r name path; do
  if [ ! -x "$path" ]; then
    echo "Build: $name was not built at $path." >&2
    exit 1
  fi
  printf '  %-16s %s\n' "$name" "$path"
done <"$build/programs.txt"
