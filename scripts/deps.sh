#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the app need.
# Runs apt-get only when something is missing, as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev libgl-dev libgles-dev libegl-dev
  libpugixml-dev libexif-dev
  qt6-multimedia-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 mesa-utils
  fonts-liberation opencv-data libopencv-dev
  xdotool x11-apps imagemagick python3
  qt6-networkauth-dev qtkeychain-qt6-dev
  libcurl4-openssl-dev libturbojpeg0-dev
  libssl-dev
)

# One query for all of them: a launch on a machine that has everything costs
# a few milliseconds here.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }' | sed 's/:.*//')
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
