#!/usr/bin/env bash
# Installs every Debian package the suite needs to build and test. Idempotent:
# packages already present are skipped, and apt-get is not touched at all when
# nothing is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libfox-1.6-dev libxml2-dev zlib1g-dev libpng-dev libjpeg-dev libtiff-dev nlohmann-json3-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libegl-dev libegl-mesa0 libgles-dev libgles1 libx11-dev
  xvfb xauth x11-apps xdotool imagemagick mesa-utils fonts-dejavu-core
  clang clang-format libclang-rt-14-dev
  assimp-testmodels libassimp-dev python3-collada opencv-doc glmark2-data
  jq
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
