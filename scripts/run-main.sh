#!/usr/bin/env bash
# Main job: builds the COLLADA converter (release build, no sanitizers) and converts a
# real COLLADA document into a MEK model file, then shows what was written.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYOL_TESTS=OFF >/dev/null
cmake --build "$build" --target Collada2MEK -j "$(nproc)"

# A real document from Debian's assimp-testmodels package, else the converter's own sample.
input=""
for candidate in /usr/share/assimp/models/Collada/duck.dae /usr/share/assimp/models/Collada/cameras.dae; do
  if [ -f "$candidate" ]; then input=$candidate; break; fi
done
if [ -z "$input" ]; then
  echo "assimp-testmodels is not installed; converting the converter's own sample scene."
  input="$root/collada/tests/data/camera_light_scene.dae"
fi

out="$build/main-job"
mkdir -p "$out"
output="$out/$(basename "${input%.*}").mek"
rm -f "$output"
echo "== Collada2MEK -i=$input -o=$output"
"$build/collada/Collada2MEK" -i="$input" -o="$output"
if [ ! -f "$output" ]; then
  echo "No model file was written." >&2
  exit 1
fi
echo "== Written: $output ($(stat -c %s "$output") bytes)"
od -A d -t x1z -N 64 "$output"
