#!/usr/bin/env bash
# Installs what is missing, builds, and launches the app. Options go to the
# app: --device NAME picks a device profile (--list-devices shows them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
exec "$BUILD_DIR/quorvel" "$@"
