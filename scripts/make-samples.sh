#!/usr/bin/env bash
# Writes a few sample media files for a first look at the player: an AVI with sound,
# a WAV and a MIDI tune. Files already there are kept.
set -euo pipefail
dir=${1:?usage: make-samples.sh DIR}
mkdir -p "$dir"

if [ ! -s "$dir/sample-video.avi" ]; then
  gst-launch-1.0 -q \
    videotestsrc num-buffers=150 pattern=ball ! video/x-raw,width=320,height=240,framerate=15/1 \
      ! jpegenc ! queue ! avimux name=mux ! filesink location="$dir/sample-video.avi" \
    audiotestsrc num-buffers=100 samplesperbuffer=2205 wave=sine freq=440 volume=0.3 \
      ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! queue ! mux.
fi

if [ ! -s "$dir/sample-tone.wav" ]; then
  gst-launch-1.0 -q \
    audiotestsrc num-buffers=60 samplesperbuffer=2205 wave=sine freq=660 volume=0.3 \
      ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! wavenc ! filesink location="$dir/sample-tone.wav"
fi

if [ ! -s "$dir/sample-tune.mid" ]; then
  # A one-track Standard MIDI File: a C major scale on the piano, a quarter note each
  # (96 ticks per quarter at the default 120 beats per minute).
  track=""
  for note in 3c 3e 40 41 43 45 47 48; do
    track+="\\x00\\x90\\x${note}\\x60\\x60\\x80\\x${note}\\x40"
  done
  track="\\x00\\xc0\\x00${track}\\x00\\xff\\x2f\\x00"
  length=$(printf "$track" | wc -c)
  {
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60'
    printf 'MTrk'
    printf "\\x$(printf %02x $((length >> 24 & 255)))\\x$(printf %02x $((length >> 16 & 255)))"
    printf "\\x$(printf %02x $((length >> 8 & 255)))\\x$(printf %02x $((length & 255)))"
    printf "$track"
  } > "$dir/sample-tune.mid"
fi
