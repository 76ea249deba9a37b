#!/usr/bin/env bash
# Writes the benchmark's clips into DIR, 20 s each; files already there are kept.
#   clip-720p.avi  1280x720, 30 fps, MPEG-4 Part 2, with PCM audio (S16LE stereo 44.1 kHz)
#   clip-480p.avi  640x480, 30 fps, MJPEG, no audio
#   clip.wav       PCM S16LE stereo 44.1 kHz
#   clip.mid       Standard MIDI File, piano, 40 quarter notes at 120 bpm
set -euo pipefail
dir=${1:?usage: make-clips.sh DIR}
mkdir -p "$dir"
cd "$dir"

launch() { gst-launch-1.0 -q "$@" >/dev/null; }
frames=600 # 20 s at 30 fps

# A moving test card, so every frame has something new for the decoder.
picture() { # width height
  echo "videotestsrc pattern=smpte horizontal-speed=3 num-buffers=$frames ! video/x-raw,format=I420,width=$1,height=$2,framerate=30/1"
}
audio() { # 20 s of a quiet tone in 1/30 s buffers
  echo "audiotestsrc wave=sine freq=440 volume=0.3 samplesperbuffer=1470 num-buffers=$frames ! audio/x-raw,format=S16LE,rate=44100,channels=2"
}

if [ ! -s clip-720p.avi ]; then
  launch $(picture 1280 720) ! avenc_mpeg4 bitrate=3000000 gop-size=30 ! queue ! mux. \
    $(audio) ! queue ! mux. avimux name=mux ! filesink location=clip-720p.avi.part
  mv clip-720p.avi.part clip-720p.avi
fi
if [ ! -s clip-480p.avi ]; then
  launch $(picture 640 480) ! jpegenc quality=85 ! avimux ! filesink location=clip-480p.avi.part
  mv clip-480p.avi.part clip-480p.avi
fi
if [ ! -s clip.wav ]; then
  launch $(audio) ! wavenc ! filesink location=clip.wav.part
  mv clip.wav.part clip.wav
fi
if [ ! -s clip.mid ]; then
  # Format 0, 96 ticks per quarter, the default 120 bpm: a C major scale up and down, 5 times.
  track=""
  for _ in 1 2 3 4 5; do
    for note in 3c 3e 40 41 43 41 40 3e; do
      track+="\\x00\\x90\\x${note}\\x60\\x60\\x80\\x${note}\\x40"
    done
  done
  track="\\x00\\xc0\\x00${track}\\x00\\xff\\x2f\\x00"
  length=$(printf "$track" | wc -c)
  {
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60'
    printf 'MTrk'
    printf "\\x$(printf %02x $((length >> 24 & 255)))\\x$(printf %02x $((length >> 16 & 255)))"
    printf "\\x$(printf %02x $((length >> 8 & 255)))\\x$(printf %02x $((length & 255)))"
    printf "$track"
  } > clip.mid
fi
