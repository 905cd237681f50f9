#!/usr/bin/env bash
# Fails when a C or C++ source differs from what clang-format (the root .clang-format) makes of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.cpp' '*.h' '*.c' ':!:fuzz/corpus/*' ':!:*/tests/data/*'
  else
    find . -path ./build -prune -o -path ./fuzz/corpus -prune -o -path '*/tests/data' -prune -o \
      \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0
  fi
}
list_sources | xargs -0 -r -n 40 -P "$(nproc)" clang-format --style=file --dry-run --Werror ||
  { echo "Sources above are not formatted: run clang-format -i on them."; exit 1; }
