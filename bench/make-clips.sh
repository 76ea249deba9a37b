#!/usr/bin/env bash
# Writes the benchmark's clips into DIR; files already there are kept (the 2160p one takes
# minutes to encode on two cores). Each video is a moving test card with a tone.
#   clip-720p.avi       1280x720, 30 fps, 20 s, MPEG-4 Visual (avenc_mpeg4), PCM audio (S16LE stereo 44.1 kHz)
#   clip-480p.avi       640x480, 30 fps, 20 s, MJPEG, no audio
#   clip-720p60.mp4     1280x720, 60 fps, 20 s, H.264 (x264), AAC
#   clip-1080p.mp4      1920x1080, 30 fps, 20 s, H.264 (x264), AAC
#   clip-2160p.mp4      3840x2160, 30 fps, 10 s, H.264 (x264), AAC
#   clip-1080p-vp9.webm 1920x1080, 30 fps, 20 s, VP9, Opus
#   clip-1080p-h265.mkv 1920x1080, 30 fps, 20 s, H.265 (x265), AAC
#   clip.wav            PCM S16LE stereo 44.1 kHz
#   clip.mid            Standard MIDI File, piano, 40 quarter notes at 120 bpm
# A clip that cannot be made here (its encoder is missing) gets NAME.why instead, one line
# saying so, for the bench's tables.
set -euo pipefail
dir=${1:?usage: make-clips.sh DIR}
mkdir -p "$dir"
cd "$dir"

launch() { gst-launch-1.0 -q "$@" >/dev/null; }
have() { gst-inspect-1.0 "$1" >/dev/null 2>&1; }
first_of() { # element... -> the first one installed
  local e
  for e in "$@"; do have "$e" && { echo "$e"; return; }; done
  return 1
}
# Encodes into NAME through NAME.part, so a run cut short leaves no clip that looks whole.
make_clip() { # name gst-launch arguments (the last element writes to location=PART)
  local name=$1
  shift
  [ -s "$name" ] && return
  local t0=$SECONDS
  rm -f "$name.why"
  launch "$@"
  mv "$name.part" "$name"
  echo "make-clips: $name in $((SECONDS - t0)) s" >&2
}
missing() { # name reason
  [ -s "$1" ] || echo "$2" >"$1.why"
}

# A moving test card, so every frame has something new for the decoder.
picture() { # width height fps seconds
  echo "videotestsrc pattern=smpte horizontal-speed=3 num-buffers=$(($3 * $4)) ! video/x-raw,format=I420,width=$1,height=$2,framerate=$3/1"
}
audio() { # seconds [rate]: a quiet tone in 1/30 s buffers
  local rate=${2:-44100}
  echo "audiotestsrc wave=sine freq=440 volume=0.3 samplesperbuffer=$((rate / 30)) num-buffers=$(($1 * 30)) ! audio/x-raw,format=S16LE,rate=$rate,channels=2"
}
# x264 as a web encode would: B-frames, a key frame every 2 s. kbit/s.
h264() { # fps kbps
  echo "x264enc speed-preset=veryfast bitrate=$2 key-int-max=$(($1 * 2)) ! h264parse"
}

make_clip clip-720p.avi $(picture 1280 720 30 20) ! avenc_mpeg4 bitrate=3000000 gop-size=30 ! queue ! mux. \
  $(audio 20) ! queue ! mux. avimux name=mux ! filesink location=clip-720p.avi.part
make_clip clip-480p.avi $(picture 640 480 30 20) ! jpegenc quality=85 ! avimux ! filesink location=clip-480p.avi.part

aac=$(first_of voaacenc avenc_aac fdkaacenc || true)
mp4() { # name width height fps seconds kbps
  if [ -z "$aac" ] || ! have x264enc; then
    missing "$1" "no encoder (x264enc and an AAC encoder: voaacenc, avenc_aac or fdkaacenc)"
    return
  fi
  make_clip "$1" $(picture "$2" "$3" "$4" "$5") ! $(h264 "$4" "$6") ! queue ! mux. \
    $(audio "$5") ! audioconvert ! "$aac" ! queue ! mux. mp4mux name=mux ! filesink location="$1.part"
}
mp4 clip-720p60.mp4 1280 720 60 20 4000
mp4 clip-1080p.mp4 1920 1080 30 20 5000
mp4 clip-2160p.mp4 3840 2160 30 10 16000

# libvpx at its fastest: realtime deadline, the lowest effort, two threads.
if have vp9enc && have opusenc; then
  make_clip clip-1080p-vp9.webm $(picture 1920 1080 30 20) ! vp9enc deadline=1 cpu-used=8 threads=2 \
    target-bitrate=4000000 keyframe-max-dist=60 ! queue ! mux. \
    $(audio 20 48000) ! audioconvert ! opusenc ! queue ! mux. webmmux name=mux ! filesink location=clip-1080p-vp9.webm.part
else
  missing clip-1080p-vp9.webm "no encoder (vp9enc and opusenc)"
fi
if have x265enc && [ -n "$aac" ]; then
  make_clip clip-1080p-h265.mkv $(picture 1920 1080 30 20) ! x265enc speed-preset=veryfast bitrate=3000 \
    key-int-max=60 ! h265parse ! queue ! mux. \
    $(audio 20) ! audioconvert ! "$aac" ! queue ! mux. matroskamux name=mux ! filesink location=clip-1080p-h265.mkv.part
else
  missing clip-1080p-h265.mkv "no encoder (x265enc and an AAC encoder)"
fi

if [ ! -s clip.wav ]; then
  launch $(audio 20) ! wavenc ! filesink location=clip.wav.part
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
