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
  qtkeychain-qt6-dev
  libcurl4-openssl-dev libturbojpeg0-dev libjpeg62-turbo-dev
  libheif-dev qt6-image-formats-plugins
  libssl-dev
)

# One query for all of them: a launch on a machine that has everything costs
# a few milliseconds here. dpkg-query exits 1 as soon as one of the names is
# not installed (or unknown to it), yet still prints the ones that are, so its
# exit code says nothing we need.
installed=$({ dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true; } |
  awk '$NF == "installed" && $(NF-1) == "ok" { print $1 }' | sed 's/:.*//')
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "scripts/deps.sh: ${#missing[@]} Debian packages are missing, and installing them needs root."
      echo "Run as root, then this command again:"
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    } >&2
    exit 1
  fi
  SUDO=(sudo)
fi

echo "Installing ${#missing[@]} Debian packages the build needs (once; this takes a few minutes): ${missing[*]}"

# Runs one apt-get step; a failure names the command and what it was asked for.
run() {
  if ! "${SUDO[@]}" "$@"; then
    {
      echo "scripts/deps.sh: '${SUDO[*]}${SUDO:+ }$*' failed."
      echo "The packages it was asked for: ${missing[*]}"
    } >&2
    exit 1
  fi
}

export DEBIAN_FRONTEND=noninteractive
run apt-get update -q
run apt-get install -y -q --no-install-recommends "${missing[@]}"
