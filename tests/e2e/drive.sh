# Helpers for driving the real app as a person would, sourced by the
# end-to-end scripts. Expects $work (a scratch folder) to be set. Needs
# DISPLAY, xdotool, xwd and ImageMagick.

# Without a window manager the app's window stands at the top-left corner of
# the screen, so window and screen pixels are the same.
click() { xdotool mousemove "$1" "$2" click 1; }
# The top-left 640 by 960 pixels of the screen (or $2, as WxH) as
# $work/$1.png. Reading the screen fails now and then while a window (a
# dialog, a pop-up) comes or goes; a few tries get past that.
shot() {
  local try size=${2:-640x960}
  for try in 1 2 3 4 5; do
    xwd -root -silent 2>/dev/null | convert xwd:- -crop "$size+0+0" +repage "$work/$1.png" \
      2>/dev/null && return 0
    sleep 0.1
  done
  echo "could not read the screen for $1" >&2
  return 1
}
# The colour at a device pixel, as "r,g,b" in 0..255.
pixel() { convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }
# The menu's photo buttons are bright blue on a dark sky.
button() { local r g b; IFS=, read -r r g b <<< "$(pixel "$@")"; [ "$b" -gt 200 ] && [ "$g" -gt 150 ]; }
# The app's orange buttons (go on, share).
orange() { local r g b; IFS=, read -r r g b <<< "$(pixel "$@")"; [ "$r" -gt 200 ] && [ "$g" -gt 100 ] && [ "$g" -lt 190 ] && [ "$b" -lt 90 ]; }
light() { local r g b; IFS=, read -r r g b <<< "$(pixel "$@")"; [ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -gt 150 ]; }
white() { local r g b; IFS=, read -r r g b <<< "$(pixel "$@")"; [ "$r" -gt 240 ] && [ "$g" -gt 240 ] && [ "$b" -gt 240 ]; }
# How far two screens are apart, 0 (the same) to 1.
distance() { compare -metric RMSE "$work/$1.png" "$work/$2.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }
far() { awk -v d="$(distance "$1" "$2")" 'BEGIN { exit !(d > 0.1) }'; }
near() { awk -v d="$(distance "$1" "$2")" 'BEGIN { exit !(d < 0.02) }'; }

# Waits for the app's window (10 s at the most).
app_window() {
  local wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | tail -1 || true)
    [ -n "$wid" ] && { echo "$wid"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits for the main menu (20 s at the most) and lets its buttons grow in;
# leaves the screen in $work/$1.png.
wait_menu() {
  for _ in $(seq 40); do
    sleep 0.5
    shot "$1"
    if button "$1" 320 700; then sleep 3; shot "$1"; return 0; fi
  done
  return 1
}

# Takes screens as $work/$2.png until `$1 $2 X Y` holds at the pixel (X, Y),
# for $5 seconds at the most.
wait_for() {
  local test=$1 name=$2 x=$3 y=$4 seconds=$5
  for _ in $(seq $((seconds * 4))); do
    shot "$name"
    "$test" "$name" "$x" "$y" && return 0
    sleep 0.25
  done
  return 1
}
