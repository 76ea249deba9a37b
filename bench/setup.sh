#!/usr/bin/env bash
# Installs what the benchmark needs: the player's build and run set-up and these.
set -euo pipefail

packages=(
  # the established GStreamer player it is compared with, and its X video sink
  gstreamer1.0-plugins-base-apps gstreamer1.0-x
  # the other peers played beside it: mpv, and ffplay (in ffmpeg) with ffprobe's frame counts
  mpv ffmpeg
  # a display to play in, driven as a person would; Xlib for bench/xprobe.cpp
  xvfb xauth xdotool libx11-dev
  # process lookup (pgrep)
  procps
  # the clips' encoders: x264enc (ugly); vp9enc (good), opusenc (base), x265enc and voaacenc
  # (bad), avenc_aac (libav), all but ugly already in the run group
  gstreamer1.0-plugins-ugly gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  # where the player's memory goes (bench/memory.sh)
  heaptrack
)
# The test group brings the private sound server the first-Play measurement plays to.
exec bash "$(dirname "$0")/../scripts/setup.sh" build run test -- "${packages[@]}"
