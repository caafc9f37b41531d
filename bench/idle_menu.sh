#!/usr/bin/env bash
# Launches the app on a device profile and measures, as a user would see it:
# the time to the first picture in the window, the time to the main menu, the
# processor time the idle menu takes over 10 s (percent of one core) and the
# resident memory at the idle menu.
#
#   xvfb-run -a -s "-screen 0 2048x2048x24" bench/idle_menu.sh build/quorvel [DEVICE]
#
# Needs DISPLAY, xdotool, xwd and ImageMagick's convert. Without a window
# manager the window stands at the screen's top-left corner, scaled down
# when the device's screen does not fit.
set -euo pipefail
app=$1
device=${2:-phone}
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# The device's screen in pixels, from the app's own list.
read -r width height < <("$app" --list-devices | awk -v d="$device" '$1 == d { print $2, $4 }')
[ -n "${width:-}" ] || { echo "no device named $device"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1
start=$(date +%s.%N)
"$app" --device "$device" --data "$work/data" > "$work/app.log" 2>&1 &
pid=$!
elapsed() { awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }

wid=""
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | tail -1 || true)
  [ -n "$wid" ] && break
  sleep 0.02
done
[ -n "$wid" ] || { echo "no app window"; cat "$work/app.log"; exit 1; }
shown=$(elapsed)
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT

# The logical stage and the gallery button's top-left part, where the button
# shows first as it grows; in window pixels.
read -r px py < <(awk -v w="$width" -v h="$height" -v ww="$WIDTH" -v wh="$HEIGHT" -v d="$device" 'BEGIN {
  f = w > 320 ? 2 : 1; sw = int(w / f); sh = int(h / f)
  s = (d ~ /^android-480x8/ && d !~ /mdpi/) ? 0.75 : 1
  bw = (d == "ipad-retina" || h >= 1600 && d ~ /^android/) ? 160 : 80
  x = int(sw / 2) - bw / 2 * s + 24; y = 0.65 * sh + 24
  printf "%d %d\n", x * f * ww / w, y * f * wh / h }')
blue() {
  local rgb
  rgb=$(xwd -root -silent | convert xwd:- -crop "1x1+$px+$py" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" info:)
  IFS=, read -r r g b <<< "$rgb"
  [ "$b" -gt 200 ] && [ "$g" -gt 150 ]
}
menu=""
for _ in $(seq 400); do
  if blue; then menu=$(elapsed); break; fi
  sleep 0.05
done
[ -n "$menu" ] || { echo "the main menu did not appear"; cat "$work/app.log"; exit 1; }

# The buttons grow in for 2.9 s; then the menu stands still.
sleep 5
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep 10
t1=$(ticks)
rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz / 10 * 100 }')
echo "$device: window after ${shown} s, menu after ${menu} s, idle menu ${cpu} % of a core over 10 s, resident ${rss} kB"
