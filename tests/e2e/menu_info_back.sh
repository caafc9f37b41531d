#!/usr/bin/env bash
# Drives the real app as a person would: launch it on an X server, wait for
# the main menu, press the information button, then Back, and read the
# screen back after each step. Needs DISPLAY (the test command runs under
# Xvfb), xdotool, xwd and ImageMagick's convert.
set -euo pipefail
app=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/; rm -rf "$work"' EXIT

export LIBGL_ALWAYS_SOFTWARE=1
"$app" --data "$work/data" > "$work/app.log" 2>&1 &
pid=$!

here=$(cd "$(dirname "$0")" && pwd)
. "$here/drive.sh"

# The window is the default 640 by 960 phone screen.
app_window > /dev/null || { echo "no app window"; cat "$work/app.log"; exit 1; }
wait_menu menu || { echo "the main menu did not appear"; cat "$work/app.log"; exit 1; }

# The information button sits at (176, 428) in points, 32 by 32: its middle in
# device pixels is (384, 888).
click 384 888
sleep 1.5
shot info
far menu info || { echo "the information scene did not open"; exit 1; }
if button info 320 700; then echo "the menu still shows under the information scene"; exit 1; fi

# Back, at (CenterX - 30, STAGE_HEIGHT - 40) in points, 60 by 32; then the
# buttons grow in again.
click 320 910
sleep 4
shot back
near menu back || { echo "Back did not return to the menu ($(distance menu back))"; exit 1; }

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "1 passed, 0 failed"
