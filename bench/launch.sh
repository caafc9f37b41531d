#!/usr/bin/env bash
# Launches the app on the phone profile and a bare Qt OpenGL window of the same
# size (the floor of this stack: Qt, the window, a GL context, one cleared
# frame), one after the other on the same X screen, and reports side by side:
# the time from the launch to the window's mapping and to its first picture
# that is not black, the time to the main menu (the camera button, the first
# to grow in, showing its light blue), and the resident memory once each
# stands idle.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/launch.sh [BUILD_DIR [LAUNCHES]]
#
# BUILD_DIR (default build) holds quorvel and bench/bare_window and
# bench/window_probe. Each program is launched LAUNCHES times (default 5),
# the two in turn, each launch of the app as a first one (a data folder of
# its own), and each figure is the median of its launches: one launch alone
# varies by a third with what the machine does meanwhile. Needs an X screen
# on which nothing else maps windows meanwhile (a fresh Xvfb) and is larger
# than 640 by 960.
set -euo pipefail
build=${1:-build}
launches=${2:-5}
probe=$build/bench/window_probe
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb

# A point of the camera button's upper left part in window pixels (the
# logical stage is 320 by 480 at two pixels a point; on the phone the
# button's top-left corner stands at about (11, 312) points, its top at 0.65
# of the height), which its light blue covers once it has grown.
menu_at="48,672"
menu_colour="0096C8"  # green above 150, blue above 200, as the button shows

# Runs the probe on a program; prints its report lines and keeps its pid.
watch() {
  local out=$1
  shift
  "$probe" --log "$work/$out.log" --timeout 30 "$@" > "$work/$out" || {
    echo "$out: $(cat "$work/$out")"
    cat "$work/$out.log"
    exit 1
  }
  pid=$(awk '$1 == "pid" { print $2 }' "$work/$out")
}
resident() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }

# One launch of each, in turn; their figures are added to $work/<name>.all.
launch_pair() {
  watch bare -- "$build/bench/bare_window" 640 960
  sleep 3
  echo "rss $(resident)" >> "$work/bare"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  cat "$work/bare" >> "$work/bare.all"

  watch app --at "$menu_at" --at-least "$menu_colour" -- "$build/quorvel" --device phone \
    --data "$(mktemp -d -p "$work")"
  # The buttons grow in for 2.9 s; then the menu stands still.
  sleep 5
  echo "rss $(resident)" >> "$work/app"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  cat "$work/app" >> "$work/app.all"
}
for ((i = 0; i < launches; ++i)); do launch_pair; done

# The median of a figure over the launches of one program.
value() {
  awk -v k="$2" '$1 == k { print $2 }' "$work/$1.all" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-36s %10s %12s %6s\n' "measure" "app" "bare window" "ratio"
printf '%-36s %10s %12s %6s\n' "launch to mapped window (s)" "$(value app mapped)" \
  "$(value bare mapped)" "$(ratio "$(value app mapped)" "$(value bare mapped)")"
printf '%-36s %10s %12s %6s\n' "launch to first non-black frame (s)" "$(value app picture)" \
  "$(value bare picture)" "$(ratio "$(value app picture)" "$(value bare picture)")"
printf '%-36s %10s %12s %6s\n' "launch to main menu (s)" "$(value app colour)" "" ""
printf '%-36s %10s %12s %6s\n' "resident memory, idle (MiB)" "$(value app rss)" \
  "$(value bare rss)" "$(ratio "$(value app rss)" "$(value bare rss)")"
echo "(medians of $launches launches each)"
