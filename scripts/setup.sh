#!/usr/bin/env bash
# Installs the Debian packages a command needs, asking apt only for what is missing.
#
#   scripts/setup.sh [GROUP...] [-- PACKAGE...]
#
# GROUP is one of the sets below (default: build run); PACKAGE names are added as they are
# (bench/setup.sh passes its own). As root apt-get runs directly, otherwise through sudo.
#
# Names are unversioned wherever Debian has an unversioned name, so the list outlives the
# release it was written on. The "1.0" in GStreamer's names and the "6" in Qt's are the API
# the code is written against, not a release number; fonts-liberation2 is the 2.x series of
# the Liberation faces, which Debian 12 ships only under that name (fonts-liberation is 1.x).
set -euo pipefail

declare -A groups=(
  # the compiler, CMake, Qt and GStreamer's headers: all a plain build needs, and xcb's
  # screen-saver extension, which holds off the X server's own saver while a picture plays
  [build]="build-essential cmake ninja-build pkgconf qt6-base-dev
    libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libxcb-screensaver0-dev"
  # playing: uridecodebin, the converters and appsink (base), AVI/WAV/MJPEG and the audio sinks (good), MIDI
  # (bad + a General MIDI soundfont), the common codecs (libav), fonts for the window's
  # texts and metric-compatible faces for the fonts it names, Qt's own translations for the
  # file dialog and the message boxes; gst-launch-1.0 writes the sample media `make run` offers
  [run]="gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    gstreamer1.0-libav gstreamer1.0-alsa gstreamer1.0-pulseaudio timgm6mb-soundfont
    fonts-dejavu-core fonts-liberation2 qt6-translations-l10n gstreamer1.0-tools"
  # the suite: fixtures (gst-launch-1.0, in run), a virtual display and a hand on it for the
  # close and install tests, a real window manager for the placement tests (openbox),
  # xwininfo, Xlib for the close helper, the launcher and metainfo
  # validators, the icon sizes of the package the install test builds, and a private sound
  # server (see below) with its client tools (pactl, parec) for the tests that listen, the
  # session bus (dbus-run-session) with playerctl, the MPRIS client the session test drives,
  # and a compiler cache, as `make test` and `make test-asan` build the same sources twice
  [test]="ccache xvfb xauth xdotool openbox x11-utils libx11-dev desktop-file-utils appstream librsvg2-bin
    pulseaudio-utils dbus playerctl"
  # the .deb (dpkg-shlibdeps), its icon sizes, and the checks `make package` runs on it
  [package]="dpkg-dev librsvg2-bin lintian man-db desktop-file-utils appstream"
  # the libFuzzer build: clang and its runtime (libFuzzer and the sanitizers); the seeds'
  # encoders: x264enc (ugly), avenc_aac (libav, in run), VP8/VP9, Opus, FLAC, LAME (good, bad,
  # base, in run), and gst-launch-1.0 (tools, in run)
  [fuzz]="clang libclang-rt-dev gstreamer1.0-plugins-ugly"
  # scripts/readme-screenshot.sh and scripts/draw-pictures.sh
  [pictures]="xvfb xauth xdotool imagemagick librsvg2-bin"
)

wanted=()
names=()
while [ $# -gt 0 ]; do
  case $1 in
    --) shift; names+=("$@"); break ;;
    *)
      [ -n "${groups[$1]+set}" ] || { echo "setup.sh: no group '$1' (groups: ${!groups[*]})" >&2; exit 2; }
      wanted+=("$1") ;;
  esac
  shift
done
[ ${#wanted[@]} -gt 0 ] || [ ${#names[@]} -gt 0 ] || wanted=(build run)
for g in "${wanted[@]}"; do
  # shellcheck disable=SC2206 # the groups are whitespace-separated lists
  names+=(${groups[$g]})
done

# The sound server the tests start is a desktop's: PipeWire with WirePlumber and its pulse
# service (Debian 12's desktops), unless the PulseAudio daemon is installed: that machine's
# server is kept, and the tests run on it.
if [[ " ${wanted[*]} " == *" test "* ]]; then
  if dpkg-query -W -f='${db:Status-Abbrev}' pulseaudio 2>/dev/null | grep -q '^ii'; then
    names+=(pulseaudio)
  else
    names+=(pipewire pipewire-pulse wireplumber)
  fi
fi

# One dpkg-query for all: what is installed, less from what is wanted (groups share names).
mapfile -t missing < <(comm -23 <(printf '%s\n' "${names[@]}" | sort -u) \
  <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${names[@]}" 2>/dev/null | awk '$1 == "ii" {print $2}' | sort -u))
[ ${#missing[@]} -eq 0 ] && exit 0

by_hand="apt-get update && apt-get install --no-install-recommends ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup.sh: missing packages: ${missing[*]}" >&2
    echo "setup.sh: no sudo here; as root, run: $by_hand" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
# sudo resets the environment, so the front end is set by env, on the root side.
if ! "${as_root[@]}" apt-get update -qq ||
   ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
       apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}"; then
  echo "setup.sh: installing failed; as root, run: $by_hand" >&2
  exit 1
fi
