#!/usr/bin/env bash
# Installs what the benchmark needs: the player's build and run set-up and these.
set -euo pipefail

packages=(
  # the established player it is compared with, and its X video sink
  gstreamer1.0-plugins-base-apps gstreamer1.0-x
  # a display to play in, driven as a person would; Xlib for bench/xprobe.cpp
  xvfb xauth xdotool libx11-dev
  # CPU of processes that end (/usr/bin/time), process lookup (pgrep)
  time procps
)
exec bash "$(dirname "$0")/../scripts/setup.sh" build run -- "${packages[@]}"
