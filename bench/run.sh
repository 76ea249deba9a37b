#!/usr/bin/env bash
# The player against the floor of the same work and against its peers (gst-play-1.0, mpv,
# ffplay), side by side, on clips from 480p MJPEG to 2160p H.264 (bench/make-clips.sh).
# Usage: bench/run.sh BUILD_DIR [RESULTS_FILE]   (`make bench` builds the tools and runs this)
#
# Everything runs under its own Xvfb on a display below :10, with audio going to a silent
# sink that keeps real time. Cases are interleaved (each round runs every contestant once,
# in a rotating order) and medians are reported. Through the environment:
#   BENCH_ROWS      the clips to play, names or parts of names ("480p 2160p"; default all)
#   BENCH_REPS      video playback rounds (3); BENCH_AUDIO_REPS, BENCH_OPEN_REPS, BENCH_STEPS,
#                   BENCH_STARTUP_REPS, BENCH_REALTIME_REPS the other measurements' counts
#   BENCH_AUDIO_REPS=1 adds playback of the sound clips (floor and player;
#                   BENCH_SOUND_PEERS=1 adds the peers there too)
# A quick look at one clip: BENCH_ROWS=1080p.mp4 BENCH_REPS=1 BENCH_OPEN_REPS=1 BENCH_STEPS=5
# BENCH_STARTUP_REPS=1. The time each part took is printed at the end and in the results.
# The defaults take about 50 minutes, most of it the playback rounds (one round of the five
# programs on a 20 s clip is near 110 s, on the 10 s 2160p clip 85 s), and the first run
# encodes the clips (20 minutes on the two shared cores, 6.5 of them the 2160p clip).
set -euo pipefail

build=$(realpath "${1:?usage: bench/run.sh BUILD_DIR [RESULTS_FILE]}")
here=$(cd "$(dirname "$0")" && pwd)
results=${2:-$here/results.md}
reps=${BENCH_REPS:-3}
audio_reps=${BENCH_AUDIO_REPS:-0}
open_reps=${BENCH_OPEN_REPS:-5}
steps=${BENCH_STEPS:-100}
startup_reps=${BENCH_STARTUP_REPS:-5}
realtime_reps=${BENCH_REALTIME_REPS:-1}
first_play_reps=${BENCH_FIRST_PLAY_REPS:-3}

player=$build/src/player/orvanne-player
harness=$build/bench/orvanne-bench-harness
floor=$build/bench/orvanne-bench-floor
xprobe=$build/bench/orvanne-bench-xprobe
clips=$build/bench-clips
work=$(mktemp -d)
started=$(date +%s)
tick=$(getconf CLK_TCK)

log() { printf '%s\n' "$*" >&2; }
# "part seconds" lines for the results' account of where the run's time went.
section_start=$started
section_done() { # part
  local now
  now=$(date +%s)
  echo "$1 $((now - section_start))" >>"$work/times"
  log "bench: $1 took $((now - section_start)) s"
  section_start=$now
}
: >"$work/times"

bash "$here/make-clips.sh" "$clips"
section_done clips

# The rows, by pixel rate; BENCH_ROWS picks some of them.
selected() { # clip
  [ -n "${BENCH_ROWS:-}" ] || return 0
  local pattern
  for pattern in ${BENCH_ROWS//,/ }; do
    # shellcheck disable=SC2053 # a pattern on purpose
    [[ $1 == $pattern || $1 == *"$pattern"* ]] && return 0
  done
  return 1
}
all_videos=(clip-480p.avi clip-720p.avi clip-720p60.mp4 clip-1080p.mp4 clip-1080p-vp9.webm
  clip-1080p-h265.mkv clip-2160p.mp4)
rows=() videos=() sounds=()
for clip in "${all_videos[@]}"; do selected "$clip" && rows+=("$clip"); done
for clip in clip.wav clip.mid; do selected "$clip" && sounds+=("$clip"); done

# GStreamer's decoders for what ffprobe names: a clip none of them can play is a row that
# says so, as is one that could not be made here.
decoders_for() { # ffprobe codec name
  case $1 in
    h264) echo avdec_h264 ;;
    hevc) echo avdec_h265 libde265dec ;;
    vp9) echo vp9dec avdec_vp9 ;;
    mpeg4) echo avdec_mpeg4 ;;
    mjpeg) echo jpegdec avdec_mjpeg ;;
  esac
}
# Frames, seconds, picture and pixel rate of the video clips as the media has them: every
# frame decoded, counted.
declare -A clip_frames clip_seconds clip_size clip_fps clip_mpix clip_why
for clip in "${rows[@]}"; do
  if [ ! -s "$clips/$clip" ]; then
    clip_why[$clip]=$(cat "$clips/$clip.why" 2>/dev/null || echo "not made (see make-clips.sh)")
    continue
  fi
  probe=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames,duration:format=duration \
    -of default=noprint_wrappers=1 "$clips/$clip")
  # Matroska and WebM give no stream duration: the container's follows the stream's.
  field() { awk -F= -v k="$1" '$1 == k && $2 != "N/A" {print $2; exit}' <<<"$probe"; }
  clip_frames[$clip]=$(field nb_read_frames)
  clip_seconds[$clip]=$(field duration)
  clip_size[$clip]=$(field width)x$(field height)
  clip_fps[$clip]=$(awk -v r="$(field r_frame_rate)" 'BEGIN {split(r, f, "/"); printf "%g", f[1] / f[2]}')
  clip_mpix[$clip]=$(awk -v w="$(field width)" -v h="$(field height)" -v f="${clip_fps[$clip]}" \
    'BEGIN {printf "%.1f", w * h * f / 1e6}')
  codec=$(field codec_name)
  wanted=$(decoders_for "$codec")
  if [ -n "$wanted" ]; then
    found=
    for d in $wanted; do gst-inspect-1.0 "$d" >/dev/null 2>&1 && found=$d && break; done
    if [ -z "$found" ]; then
      clip_why[$clip]="no decoder ($codec: none of $wanted)"
      continue
    fi
  fi
  videos+=("$clip")
done
for clip in "${sounds[@]}"; do clip_seconds[$clip]=20; done
section_done probe

# shellcheck source=bench/display.sh
source "$here/display.sh"

# shellcheck source=bench/runners.sh
source "$here/runners.sh"

# Warm the page cache and the plug-in registry, as every later run finds them.
for clip in "${videos[@]}" "${sounds[@]}"; do
  (cd "$clips" && "$floor" preroll "$clip" >/dev/null)
done
section_done warm-up

: >"$work/play"
: >"$work/rowtimes"
round=0
play_round() { # clip...
  local clip i n=${#contestants[@]}
  for clip in "$@"; do
    local t0=$SECONDS
    for i in $(seq 0 $((n - 1))); do
      local who=${contestants[$(((i + round) % n))]}
      log "bench: round $((round + 1)), $who, $clip"
      "run_$who" "$clip"
    done
    echo "$clip $((SECONDS - t0))" >>"$work/rowtimes"
  done
  round=$((round + 1))
}
peers=(gstplay mpv ffplay)
contestants=(floor player "${peers[@]}")
for _ in $(seq "$reps"); do play_round "${videos[@]}"; done
section_done "video playback rounds"
# The sound clips, and the peers on them, only on request: the targets are about video.
[ "${BENCH_SOUND_PEERS:-${BENCH_SOUND_GSTPLAY:-0}}" = 1 ] || contestants=(floor player)
for _ in $(seq "$audio_reps"); do play_round "${sounds[@]}"; done
section_done "sound playback rounds"

# Real time: the player in-process, counting the distinct frames drawn from Play to the end.
: >"$work/realtime"
for r in $(seq "$realtime_reps"); do
  for clip in "${videos[@]}"; do
    log "bench: real time $r, $clip"
    echo "$clip $(cd "$clips" && "$harness" play "$clip" 2>>"$work/harness.log")" >>"$work/realtime"
  done
done
section_done "real time"

: >"$work/open"
for r in $(seq "$open_reps"); do
  for clip in "${videos[@]}" "${sounds[@]}"; do
    log "bench: open round $r, $clip"
    echo "floor $clip $(cd "$clips" && "$floor" preroll "$clip")" >>"$work/open"
    echo "player $clip $(cd "$clips" && "$harness" open "$clip" 2>>"$work/harness.log")" >>"$work/open"
  done
  # From the process start, the file on the command line, as the peers are timed. The
  # player's window is narrower than a picture wider than 1920: it shows only the card's
  # grey left bar, which xprobe cannot tell from the window's own grey.
  for clip in "${videos[@]}"; do
    [ "${clip_size[$clip]%x*}" -le 1920 ] || continue
    echo "player-start $clip $(cd "$clips" && "$xprobe" first-frame "Multimedia Player - $clip" end \
      -- "$player" "$clip" 2>>"$work/player.log")" >>"$work/open"
  done
done
section_done open

: >"$work/step"
for clip in "${videos[@]}"; do
  log "bench: $steps steps, $clip"
  (cd "$clips" && "$harness" step "$clip" "$steps" 2>>"$work/harness.log") | sed "s/^/$clip /" >>"$work/step"
done
section_done steps

: >"$work/startup"
for r in $(seq "$startup_reps"); do
  log "bench: start-up $r"
  (cd "$clips" && "$xprobe" startup "Orvanne Multimedia Player" -- "$player" 2>>"$work/player.log") >>"$work/startup"
done
section_done start-up

# shellcheck source=bench/first-play.sh
source "$here/first-play.sh"
measure_first_play "$first_play_reps"
section_done "first Play on a sound server"

# --- the tables ----------------------------------------------------------------------------
# shellcheck source=bench/tables.sh
source "$here/tables.sh"
table=$work/table.md
print_tables >"$table"
cat "$table"
table_times >&2

{
  echo "# Benchmark results"
  echo
  echo "Command: \`${BENCH_COMMAND:-bash bench/run.sh $1}\` (took $(($(date +%s) - started)) s)"
  echo
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
    "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo) memory," \
    "Debian $(cat /etc/debian_version), kernel $(uname -r)," \
    "Qt $(dpkg-query -W -f='${Version}' libqt6core6 2>/dev/null || echo '?')," \
    "GStreamer $(gst-launch-1.0 --version | awk 'NR == 2 {print $2}'); load average at the end:" \
    "$(cut -d' ' -f1-3 /proc/loadavg); commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')"
  echo
  cat "$table"
  echo
  table_times
  echo
  echo "<details><summary>Raw runs</summary>"
  echo
  echo '```'
  echo "# playback: contestant clip cpu_s x_server_s peak_rss_kib first_frame_ms wall_s cpu_s_at_first_frame dropped"
  cat "$work/play"
  echo "# open: contestant clip ms [player: ms until the handler returned]"
  cat "$work/open"
  echo "# real time: clip length_frames position_at_play frames_drawn play_to_end_ms longest_gap_ms"
  cat "$work/realtime"
  echo "# step: clip ms"
  cat "$work/step"
  echo "# start-up: ms resident_kib"
  cat "$work/startup"
  echo "# first Play on a sound server: row|ms from Play to the first sound heard"
  cat "$work/firstplay"
  echo "# playback round: clip s"
  cat "$work/rowtimes"
  echo '```'
  echo
  echo "</details>"
} >"$results"
log "bench: written to $results in $(($(date +%s) - started)) s"
