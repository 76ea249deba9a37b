#!/usr/bin/env bash
# Installs the Debian packages the player needs to build, run and be tested, and any
# packages named as arguments (bench/setup.sh adds its own), asking apt only for what is
# missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkgconf qt6-base-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  # run: playbin and friends, AVI/WAV (good), MIDI (bad + soundfont), common codecs (libav)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-alsa gstreamer1.0-pulseaudio timgm6mb-soundfont
  fonts-dejavu-core fonts-liberation2
  # test: sample and fixture generation, a display for screenshots
  gstreamer1.0-tools xvfb xauth imagemagick
  # packaging: icon sizes, launcher/metainfo checks, the .deb, the installed-window check
  librsvg2-bin desktop-file-utils appstream dpkg-dev xdotool x11-utils
  # robustness: the close-request helper (Xlib), `make fuzz` (clang with libFuzzer)
  libx11-dev clang-14 libclang-rt-14-dev
  "$@"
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
