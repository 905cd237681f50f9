#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from what clang-format (the root .clang-format) makes of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z -- '*.cpp' '*.h' '*.c' ':!:fuzz/corpus/*' ':!:*/tests/data/*' |
  xargs -0 -r -n 40 -P "$(nproc)" clang-format --style=file --dry-run --Werror ||
  { echo "Sources above are not formatted: run clang-format -i on them."; exit 1; }
