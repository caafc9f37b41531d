#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. The GPU and
# display suites need an X server: the whole run goes under Xvfb with Mesa's
# software renderer, so it behaves the same on a desktop and on CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
