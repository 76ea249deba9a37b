#!/usr/bin/env bash
# Refreshes docs/screenshot.png, the README's picture of the player playing a video: starts
# the built player on a virtual X server, opens the sample video through the file dialog as
# a person does (mouse and keyboard, by xdotool), presses Play, waits until part of it has
# played and captures the player window.
#
#   scripts/readme-screenshot.sh [BUILD_DIR]     (default: build; `make build` makes it)
#
# Needs xvfb, xdotool, imagemagick and gstreamer1.0-tools (installs them through scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
player=$build/src/player/orvanne-player
out=$root/docs/screenshot.png

if [ -z "${ORVANNE_UNDER_XVFB:-}" ]; then
  bash "$root/scripts/setup.sh" run pictures
  [ -x "$player" ] || { echo "readme-screenshot: $player is missing; run make build first" >&2; exit 1; }
  export ORVANNE_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$build"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

bash "$root/scripts/make-samples.sh" "$work"
# The file dialog opens in the current directory. No sound card here: GStreamer's own
# rank override sends the sound to its silent real-time sink.
cd "$work"
GST_PLUGIN_FEATURE_RANK=fakeaudiosink:MAX "$player" &
pid=$!

win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvanne Multimedia Player$' | head -n 1)
# Positions below are in the window's client area (its form data), under a menu bar of
# about 25 pixels: the open button is at (8, 16), Play is the bar's first button at (48, 16).
menu=25
click() { xdotool mousemove --window "$win" "$1" "$(($2 + menu))" click 1; }

click 20 28 # the open button
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Open' | head -n 1)
xdotool mousemove --window "$dialog" 20 20
sleep 1 # let the dialog read the folder before the name goes in
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 sample-video.avi
xdotool key Return
timeout 30 xdotool search --sync --onlyvisible --name '^Multimedia Player - sample-video.avi$' >/dev/null

click 62 28 # Play
sleep 4     # the sample lasts 10 s: the gauge is part-way
mkdir -p "$(dirname "$out")"
import -window "$win" "$out"
echo "wrote $out"
