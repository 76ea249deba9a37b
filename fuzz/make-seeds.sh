#!/usr/bin/env bash
# Generates the fuzzer's seeds of the formats the launcher claims beyond AVI, WAV and MIDI,
# one folder per container family under OUTDIR, with GStreamer's own encoders and muxers.
# Each file is a few KiB: 64 x 48 pictures, a few frames, a fraction of a second of sound,
# so mutations stay quick and reach past the headers.
#
#   fuzz/make-seeds.sh OUTDIR [FAMILY...]     families: mp4 mov mkv webm ogg flac mp3 aiff
set -euo pipefail
out=${1:?usage: make-seeds.sh OUTDIR [FAMILY...]}
shift
families=("$@")
[ ${#families[@]} -gt 0 ] || families=(mp4 mov mkv webm ogg flac mp3 aiff)

launch() { gst-launch-1.0 -q "$@" >/dev/null; }

# Six frames at 10 fps with a moving bar, and 0.14 s of a sine at 22.05 kHz.
video="videotestsrc pattern=bar horizontal-speed=-5 num-buffers=6 ! video/x-raw,width=64,height=48,framerate=10/1"
audio="audiotestsrc wave=sine num-buffers=3 samplesperbuffer=1024 ! audio/x-raw,rate=22050,channels=1"
stereo="audiotestsrc wave=sine num-buffers=3 samplesperbuffer=1024 ! audio/x-raw,rate=22050,channels=2"
h264="x264enc bitrate=64 key-int-max=3 ! h264parse"
aac="avenc_aac bitrate=32000 ! aacparse"
vp8="vp8enc deadline=1 target-bitrate=64000 keyframe-max-dist=3"
vp9="vp9enc deadline=1 target-bitrate=64000 keyframe-max-dist=3"

# The audio encoders want their own rates: Opus 48 kHz, Vorbis and the rest any.
opus="audioresample ! audio/x-raw,rate=48000 ! opusenc bitrate=16000"

mp4() {
  launch $video ! $h264 ! mux. $audio ! $aac ! mux. mp4mux name=mux ! filesink location=h264-aac.mp4
  launch $video ! $h264 ! mp4mux ! filesink location=h264.mp4
  launch $stereo ! $aac ! mp4mux ! filesink location=aac.m4a
  # Fragmented: moof and traf boxes instead of one moov index.
  launch $video ! $h264 ! mux. $audio ! $aac ! mux. \
    mp4mux name=mux fragment-duration=200 ! filesink location=h264-aac-fragmented.mp4
}

mov() {
  launch $video ! $h264 ! mux. $audio ! $aac ! mux. qtmux name=mux ! filesink location=h264-aac.mov
  # QuickTime's own: Motion JPEG with big-endian PCM.
  launch $video ! jpegenc quality=50 ! mux. \
    $audio ! audioconvert ! audio/x-raw,format=S16BE ! mux. qtmux name=mux ! filesink location=mjpeg-pcm.mov
}

mkv() {
  launch $video ! $h264 ! mux. $audio ! $aac ! mux. matroskamux name=mux ! filesink location=h264-aac.mkv
  launch $video ! $vp8 ! mux. $audio ! vorbisenc ! mux. matroskamux name=mux ! filesink location=vp8-vorbis.mkv
  launch $audio ! flacenc ! matroskamux ! filesink location=flac.mka
}

webm() {
  launch $video ! $vp8 ! mux. $audio ! vorbisenc ! mux. webmmux name=mux ! filesink location=vp8-vorbis.webm
  launch $video ! $vp9 ! mux. $audio ! $opus ! mux. webmmux name=mux ! filesink location=vp9-opus.webm
  launch $audio ! $opus ! webmmux ! filesink location=opus.webm
}

ogg() {
  launch $video ! theoraenc ! mux. $audio ! vorbisenc ! mux. oggmux name=mux ! filesink location=theora-vorbis.ogv
  launch $audio ! vorbisenc ! oggmux ! filesink location=vorbis.ogg
  launch $audio ! $opus ! oggmux ! filesink location=opus.opus
}

flac() {
  launch $audio ! flacenc ! filesink location=mono.flac
  launch $stereo ! audioconvert ! audio/x-raw,format=S24LE ! flacenc ! filesink location=stereo-24bit.flac
}

mp3() {
  launch $audio ! lamemp3enc target=bitrate bitrate=32 cbr=true ! filesink location=cbr.mp3
  # A tagged, variable-rate file with its Xing frame: ID3v2 in front, ID3v1 at the end.
  launch $stereo ! lamemp3enc target=quality quality=9 ! xingmux ! taginject tags="title=tone,artist=orvanne" \
    ! id3v2mux ! id3mux write-v1=true write-v2=false ! filesink location=vbr-tagged.mp3
}

aiff() {
  launch $audio ! audioconvert ! audio/x-raw,format=S16BE ! aiffmux ! filesink location=mono16.aiff
  launch $stereo ! audioconvert ! audio/x-raw,format=S8 ! aiffmux ! filesink location=stereo8.aiff
}

for family in "${families[@]}"; do
  declare -F "$family" >/dev/null || { echo "make-seeds.sh: no family '$family'" >&2; exit 2; }
  mkdir -p "$out/$family"
  (cd "$out/$family" && "$family")
done
