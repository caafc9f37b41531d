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

# The smallest phone, 320 by 480 pixels and one pixel a point: the camera
# button is 80 points wide, 8 points in from the stage's left edge, so its
# face (3 pixels in on each side, rounded) starts about 11 pixels in and
# spans about 74 pixels of the row through its middle, 0.65 x 480 + 48 = 360.
"$app" --device iphone3 --data "$work/data-small" > "$work/app-small.log" 2>&1 &
pid=$!
small=0
for _ in $(seq 40); do
  sleep 0.5
  shot small 320x480
  if button small 160 360; then small=1; break; fi
done
[ "$small" = 1 ] || { echo "the main menu did not appear on the small phone"; cat "$work/app-small.log"; exit 1; }
sleep 3  # fully grown
shot small 320x480
# The first run of button pixels along the row: where it starts and how long it is.
read -r first run < <(convert "$work/small.png" -crop 320x1+0+360 +repage -depth 8 txt:- |
  awk -F'[(),]' 'NR > 1 { g = $4 + 0; b = $5 + 0
         on = b > 200 && g > 150
         if (on && start < 0) start = NR - 2
         if (start >= 0 && !on && !done) { len = NR - 2 - start; done = 1 } }
       BEGIN { start = -1 } END { print start, (done ? len : -1) }')
if [ "$first" -lt 8 ] || [ "$first" -gt 14 ] || [ "$run" -lt 70 ] || [ "$run" -gt 80 ]; then
  echo "the camera button on the 320 by 480 phone is not 80 pixels wide 8 in (from $first, $run pixels)"
  exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "2 passed, 0 failed"
