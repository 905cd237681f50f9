#!/usr/bin/env bash
# Installs every Debian package the suite needs to build and test. Idempotent:
# packages already present are skipped, and apt-get is not touched at all when
# nothing is missing. Installing needs root: run by root it installs, by a user
# with sudo it installs through sudo, and by any other user it names the missing
# packages and the command that installs them as root, and fails.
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

install_command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ ${#missing[@]} -eq 1 ]; then
  what="the package ${missing[0]} is not installed" them=it count="1 package"
else
  what="the packages ${missing[*]} are not installed" them=them count="${#missing[@]} packages"
fi

# Said when this user cannot install: what is missing, the one command that installs it, and the outcome.
cannot_install() {
  echo "Set-up: $what, and $1." >&2
  echo "Install $them once as root (with su or sudo), then run this command again:" >&2
  echo "  $install_command" >&2
  echo "Set-up stopped: $count missing; nothing was built or run." >&2
  exit 1
}

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    cannot_install "installing $them needs root, which this user ($(id -un)) is not, and there is no sudo"
  fi
  SUDO=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! "${SUDO[@]}" apt-get update -qq || ! "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  if [ ${#SUDO[@]} -gt 0 ]; then
    cannot_install "installing $them through sudo failed"
  fi
  echo "Set-up stopped: installing ${missing[*]} failed (apt-get's message is above)." >&2
  exit 1
fi
