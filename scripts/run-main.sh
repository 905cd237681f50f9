#!/usr/bin/env bash
# Main job: builds the COLLADA converter, the model-file summary mek_summary and the scene drawer render_scene
# (release build, no sanitizers), converts a real COLLADA document into a MEK model file, puts the textures the
# model names beside it, prints what was written and draws the model into a PNG picture beside it (on a virtual
# X server, so no display is needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build="$root/build/release"
# Only the three programs are built.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DYOL_TESTS=OFF >/dev/null
cmake --build "$build" --target Collada2MEK mek_summary render_scene -j "$(nproc)"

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
picture="${output%.mek}.png"
rm -f "$output" "$picture"
echo "== Collada2MEK -i=$input -o=$output"
"$build/collada/Collada2MEK" -i="$input" -o="$output"
if [ ! -f "$output" ]; then
  echo "No model file was written." >&2
  exit 1
fi
summary=$("$build/Tools/mek_summary" "$output")

# The textures the model names, relative to the document, go to the same place relative to the model, where the
# viewer looks for them.
from=$(dirname "$input")
while IFS= read -r name; do
  case "/$name/" in
    //* | */../*)
      echo "Texture $name: not copied (not a path inside the document's folder)."
      continue
      ;;
  esac
  if [ -f "$from/$name" ]; then
    mkdir -p "$(dirname "$out/$name")"
    cp "$from/$name" "$out/$name"
    echo "== Texture beside the model: $out/$name"
  else
    echo "Texture $name: not found in $from."
  fi
done < <(printf '%s\n' "$summary" | sed -n 's/^  texture: //p')

echo "== What was written:"
printf '%s\n' "$summary"
echo "== render_scene $output $picture"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/viewer/render_scene" --size=640x480 "$output" "$picture"
echo "== Model file: $output"
echo "== Picture:    $picture"
