#!/usr/bin/env bash
# Installs what the benchmark needs beyond the player's own set-up (scripts/setup.sh),
# asking apt only for what is missing.
set -euo pipefail

packages=(
  # the established player it is compared with, and its X video sink
  gstreamer1.0-plugins-base-apps gstreamer1.0-x
  # a display to play in, driven as a person would; Xlib for bench/xprobe.cpp
  xvfb xauth xdotool libx11-dev
  # CPU of processes that end (/usr/bin/time), process lookup (pgrep)
  time procps
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
