#!/usr/bin/env bash
# Installs what is missing, builds the app (and only the app), and launches
# it. Options go to the app: --device NAME picks a device profile
# (--list-devices shows them).
#
# The build folder is configured only the first time; later launches let the
# build tool decide whether anything changed. The build's own messages go to
# a log file, so the terminal shows only what the app says, unless the build
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
mkdir -p "$BUILD_DIR"
LOG="$BUILD_DIR/app-build.log"
if ! {
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
  fi
  cmake --build "$BUILD_DIR" --target quorvel_app -j "$(nproc)"
} >"$LOG" 2>&1; then
  tail -n 40 "$LOG" >&2
  echo "The build failed; the whole log is in $LOG" >&2
  exit 1
fi
exec "$BUILD_DIR/quorvel" "$@"
