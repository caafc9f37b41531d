#!/usr/bin/env bash
# Drives the real app as a person would, with a home of its own whose
# Pictures folder holds the fixture photos: the camera-roll button, the
# astronaut chosen in the file dialog, the editor, go on, a preset and an
# effect, share, save to the albums; then checks the saved picture, goes
# Back into the rebuilt editor and Back to the menu. A second photo without
# a face ends on the face-not-found picture and then the menu.
# Arguments: the app, the fixtures folder. Needs DISPLAY, xdotool, xwd,
# ImageMagick and python3.
set -euo pipefail
app=$1
fixtures=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/; rm -rf "$work"' EXIT

here=$(cd "$(dirname "$0")" && pwd)
. "$here/drive.sh"

home="$work/home"
mkdir -p "$home/Pictures" "$home/.config"
cp "$fixtures/astronaut.png" "$fixtures/coffee.png" "$home/Pictures/"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export LIBGL_ALWAYS_SOFTWARE=1
"$app" --data "$work/data" > "$work/app.log" 2>&1 &
pid=$!
fail() { echo "$1"; cat "$work/app.log"; exit 1; }

app_window > /dev/null || fail "no app window"
wait_menu menu || fail "the main menu did not appear"

# Chooses a file of the Pictures folder in the roll's file dialog.
choose() {
  local dialog=""
  for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --name '^Choose a photo$' 2>/dev/null | tail -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.2
  done
  [ -n "$dialog" ] || fail "the file dialog did not open"
  sleep 0.5
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 20 "$home/Pictures/$1"
  xdotool key Return
}

# Every place below is in points of the 320 by 480 stage, doubled on the
# 640 by 960 screen. The camera-roll button, 80 by 96 at (120, 312).
click 320 720
choose astronaut.png

# The editor's detection preview: the photo and the panel whose buttons grow
# in half a second after it opens; go on, 100 by 60 at (110, 414) in the
# panel along the bottom, is orange.
wait_for orange preview 320 888 30 || fail "the editor did not open"
sleep 2.5
click 320 888
# The editing menu's buttons grow in; the effect button, 50 by 44 at
# (195, 431), is light blue.
wait_for button editing 440 906 15 || fail "the editing menu did not come"
sleep 2.5
# Preset 3, the third 60-point icon of the open preset strip (y 370 to 430).
click 300 800
# The share button, 64 by 32 at (246, 5), grows in after the first preset.
wait_for orange shared 556 42 15 || fail "the share button did not come"
sleep 2
# The effect button, then effect 1 (black and white) in the effect strip,
# which opens where the preset strip was.
click 440 906
sleep 1.5
click 180 800
sleep 2
shot chosen
# Share: 1 s of "Exporting", then the share scene (with, off line, a notice
# that stays 3 s).
click 556 42
# The scenes' Back (light grey at (70, 42) on the screen) shows again once
# the cover of the export has gone.
for _ in $(seq 80); do
  sleep 0.25
  shot share
  ! orange share 556 42 && far chosen share && light share 70 42 && break
done
far chosen share && light share 70 42 || fail "the save-and-share scene did not open"
sleep 4
# Save to the albums, 200 by 60 at (60, 60).
click 320 180
saved=""
for _ in $(seq 40); do
  sleep 0.5
  saved=$(ls "$home/Pictures/Quorvel/"*.png 2>/dev/null | head -1 || true)
  [ -n "$saved" ] && break
done
[ -n "$saved" ] || fail "no picture was saved into Pictures/Quorvel"
size=$(identify -format '%wx%h' "$saved")
[ "$size" = "512x512" ] || fail "the saved picture is $size, not the photo's fitted 512x512"

# The face the search finds in the astronaut is the box (164, 37) 115 by 134.
# Inside it the preset has moved the picture; outside it the picture follows
# the photo, in black and white.
convert "$home/Pictures/astronaut.png" -depth 8 rgb:"$work/photo.rgb"
convert "$saved" -depth 8 rgb:"$work/saved.rgb"
python3 - "$work/photo.rgb" "$work/saved.rgb" <<'PY' || fail "the saved picture does not look as chosen"
import sys
W = H = 512
photo, saved = (open(p, "rb").read() for p in sys.argv[1:3])
face = (164, 37, 164 + 115, 37 + 134)
def grey(b, i):
    return 0.299 * b[i] + 0.587 * b[i + 1] + 0.114 * b[i + 2]
def region(inside):
    xs, ys, colour = [], [], 0.0
    for y in range(0, H - 48):  # the watermark sits at the bottom
        for x in range(W):
            if (face[0] <= x < face[2] and face[1] <= y < face[3]) != inside:
                continue
            i = 3 * (y * W + x)
            xs.append(grey(photo, i))
            ys.append(grey(saved, i))
            colour += abs(saved[i] - saved[i + 1]) + abs(saved[i + 1] - saved[i + 2])
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    sxy = sum((a - mx) * (b - my) for a, b in zip(xs, ys))
    sxx = sum((a - mx) ** 2 for a in xs)
    syy = sum((b - my) ** 2 for b in ys)
    return sxy / (sxx * syy) ** 0.5, colour / n
inner, _ = region(True)
outer, colour = region(False)
print(f"correlation with the photo: face {inner:.3f}, rest {outer:.3f}; colour {colour:.2f}")
ok = outer > 0.85 and inner < outer - 0.1 and colour < 6
sys.exit(0 if ok else 1)
PY

# Back (60 by 32 at (5, 5)) into the rebuilt editor after 600 ms: the same
# picture as before sharing (above the strips and the slider).
sleep 3
click 70 42
sleep 3
shot rebuilt
convert "$work/chosen.png" -crop 640x520+0+160 +repage "$work/chosen-picture.png"
convert "$work/rebuilt.png" -crop 640x520+0+160 +repage "$work/rebuilt-picture.png"
near chosen-picture rebuilt-picture ||
  fail "the rebuilt editor does not show the same picture ($(distance chosen-picture rebuilt-picture))"
# Back to the menu.
click 70 42
sleep 4
shot back
near menu back || fail "Back did not return to the menu ($(distance menu back))"

# A photo without a face: two searches, the face-not-found picture for 3 s,
# then the menu.
click 320 720
choose coffee.png
found=0
for _ in $(seq 20); do
  sleep 0.25
  shot notfound
  # The picture, a white card 240 by 160, stands in the middle of the cover.
  if ! button notfound 320 700 && white notfound 200 600; then
    found=1
    break
  fi
done
[ "$found" = 1 ] || fail "the face-not-found picture did not show"
sleep 7
shot again
near menu again || fail "the menu did not come back after the face-not-found picture ($(distance menu again))"

kill "$pid"
wait "$pid" 2>/dev/null || true
echo "2 passed, 0 failed"
