#!/usr/bin/env bash
# The player against the floor of the same work and against gst-play-1.0, side by side.
# Usage: bench/run.sh BUILD_DIR [RESULTS_FILE]   (`make bench` builds the tools and runs this)
#
# Everything runs under its own Xvfb on a display below :10, with audio going to the silent
# real-time fakeaudiosink. Cases are interleaved (each round runs every contestant once, in
# a rotating order) and medians are reported. Repetitions can be changed through the
# environment: BENCH_REPS (video playback rounds), BENCH_AUDIO_REPS, BENCH_OPEN_REPS,
# BENCH_STEPS, BENCH_STARTUP_REPS; BENCH_SOUND_GSTPLAY=1 adds gst-play-1.0 on the sound clips.
set -euo pipefail

build=$(realpath "${1:?usage: bench/run.sh BUILD_DIR [RESULTS_FILE]}")
here=$(cd "$(dirname "$0")" && pwd)
results=${2:-$here/results.md}
reps=${BENCH_REPS:-3}
audio_reps=${BENCH_AUDIO_REPS:-1}
open_reps=${BENCH_OPEN_REPS:-5}
steps=${BENCH_STEPS:-100}
startup_reps=${BENCH_STARTUP_REPS:-5}

player=$build/src/player/orvanne-player
harness=$build/bench/orvanne-bench-harness
floor=$build/bench/orvanne-bench-floor
xprobe=$build/bench/orvanne-bench-xprobe
clips=$build/bench-clips
work=$(mktemp -d)
started=$(date +%s)
tick=$(getconf CLK_TCK)

log() { printf '%s\n' "$*" >&2; }

bash "$here/make-clips.sh" "$clips"
videos=(clip-720p.avi clip-480p.avi)
sounds=(clip.wav clip.mid)

# --- the display -------------------------------------------------------------------------
# Some players treat :10 and up as remote and drop shared memory: take a free one below.
xvfb_pid=
for n in 1 2 3 4 5 6 7 8 9; do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1600x1000x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    break
  fi
  xvfb_pid=
done
[ -n "$xvfb_pid" ] || { log "bench: no free X display below :10"; exit 1; }
children=()
cleanup() {
  for pid in "${children[@]}" "$xvfb_pid"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

export GST_PLUGIN_FEATURE_RANK=fakeaudiosink:MAX
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Largest resident set of a process, sampled every half second until it ends.
sample_rss() { # pid out
  local peak=0 kb
  while kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null) && [ -n "$kb" ]; do
    [ "$kb" -gt "$peak" ] && peak=$kb
    echo "$peak" >"$2"
    sleep 0.5
  done
}
seconds() { awk -v t="$1" -v k="$tick" 'BEGIN {printf "%.3f", t / k}'; }

# Each playback run appends "contestant clip cpu_s x_s rss_kb" to $work/play.
run_floor() { # clip
  local x0 out
  x0=$(cpu_ticks "$xvfb_pid")
  out=$(cd "$clips" && "$floor" play "$1")
  echo "floor $1 ${out% *} $(seconds $(($(cpu_ticks "$xvfb_pid") - x0))) 0" >>"$work/play"
}

run_gstplay() { # clip
  local x0 pid child=
  x0=$(cpu_ticks "$xvfb_pid")
  (cd "$clips" && exec /usr/bin/time -f "%U %S" -o "$work/time" \
    gst-play-1.0 -q --no-interactive --videosink=ximagesink "$1" </dev/null >/dev/null 2>&1) &
  pid=$!
  children+=("$pid")
  for _ in $(seq 100); do
    child=$(pgrep -P "$pid" || true)
    [ -n "$child" ] && break
    sleep 0.02
  done
  echo 0 >"$work/rss"
  local sampler=
  if [ -n "$child" ]; then
    sample_rss "$child" "$work/rss" &
    sampler=$!
  fi
  wait "$pid"
  [ -z "$sampler" ] || wait "$sampler" 2>/dev/null || true
  echo "gst-play $1 $(awk '{printf "%.3f", $1 + $2}' "$work/time") \
$(seconds $(($(cpu_ticks "$xvfb_pid") - x0))) $(cat "$work/rss")" >>"$work/play"
}

# The player as a person uses it: open button, the file's name typed into the dialog,
# Return, then Play; the end is when the Play button turns green (enabled) again.
start_player_with() { # clip -> sets pid, win, bar
  (cd "$clips" && exec "$player" >"$work/player.log" 2>&1) &
  pid=$!
  children+=("$pid")
  win=$("$xprobe" window "Orvanne Multimedia Player" 20000)
  bar=$("$xprobe" bar-top "$win") # the transport bar's top row: client y 16
  # A click that lands while the window is still settling is lost: click again, as a person would.
  local dialog= try
  for try in 1 2 3 4 5; do
    xdotool mousemove --window "$win" 20 $((bar + 13)) click 1
    dialog=$("$xprobe" window "Open" 3000 2>/dev/null) && break
  done
  [ -n "$dialog" ] || { log "bench: the open dialog did not come"; return 1; }
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 2 "$1"
  xdotool key Return
  "$xprobe" window "Multimedia Player - $1" 20000 >/dev/null
  "$xprobe" wait-pixel "$win" 61 $((bar + 12)) 008000 is 20000 >/dev/null # Play enabled: open
}

stop_player() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

run_player() { # clip
  local pid win bar c0 x0
  start_player_with "$1"
  sleep 0.3 # the open command's own first step settles
  echo 0 >"$work/rss"
  sample_rss "$pid" "$work/rss" &
  local sampler=$!
  c0=$(cpu_ticks "$pid")
  x0=$(cpu_ticks "$xvfb_pid")
  xdotool mousemove --window "$win" 61 $((bar + 12)) click 1
  "$xprobe" wait-pixel "$win" 61 $((bar + 12)) 008000 not 5000 >/dev/null
  "$xprobe" wait-pixel "$win" 61 $((bar + 12)) 008000 is 120000 >/dev/null
  echo "player $1 $(seconds $(($(cpu_ticks "$pid") - c0))) \
$(seconds $(($(cpu_ticks "$xvfb_pid") - x0))) $(cat "$work/rss")" >>"$work/play"
  stop_player
  wait "$sampler" 2>/dev/null || true
}

# Warm the page cache and the plug-in registry, as every later run finds them.
for clip in "${videos[@]}" "${sounds[@]}"; do
  (cd "$clips" && "$floor" preroll "$clip" >/dev/null)
done

: >"$work/play"
round=0
play_round() { # clip...
  local clip i n=${#contestants[@]}
  for clip in "$@"; do
    for i in $(seq 0 $((n - 1))); do
      local who=${contestants[$(((i + round) % n))]}
      log "bench: round $((round + 1)), $who, $clip"
      "run_$who" "$clip"
    done
  done
  round=$((round + 1))
}
contestants=(floor player gstplay)
for _ in $(seq "$reps"); do play_round "${videos[@]}"; done
# gst-play-1.0 on the sound clips only on request: the targets are about video, and the
# whole run has to stay under ten minutes.
[ "${BENCH_SOUND_GSTPLAY:-0}" = 1 ] || contestants=(floor player)
for _ in $(seq "$audio_reps"); do play_round "${sounds[@]}"; done

: >"$work/open"
for r in $(seq "$open_reps"); do
  for clip in "${videos[@]}" "${sounds[@]}"; do
    log "bench: open round $r, $clip"
    echo "floor $clip $(cd "$clips" && "$floor" preroll "$clip")" >>"$work/open"
    echo "player $clip $(cd "$clips" && "$harness" open "$clip" 2>>"$work/harness.log")" >>"$work/open"
  done
done

: >"$work/step"
for clip in "${videos[@]}"; do
  log "bench: $steps steps, $clip"
  (cd "$clips" && "$harness" step "$clip" "$steps" 2>>"$work/harness.log") | sed "s/^/$clip /" >>"$work/step"
done

: >"$work/startup"
for r in $(seq "$startup_reps"); do
  log "bench: start-up $r"
  (cd "$clips" && "$xprobe" startup "Orvanne Multimedia Player" -- "$player" 2>>"$work/player.log") >>"$work/startup"
done

# --- the table -----------------------------------------------------------------------------
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
maxof() { sort -g | tail -1; }
col() { # file who clip column
  awk -v w="$2" -v c="$3" -v k="$4" '$1 == w && $2 == c {print $k}' "$1"
}
sum_col() { # who clip: cpu + X, per run
  awk -v w="$1" -v c="$2" '$1 == w && $2 == c {print $3 + $4}' "$work/play"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "n/a"}'; }
per_s() { awk -v a="$1" 'BEGIN {printf "%.3f", a / 20}'; }
ms() { awk -v a="$1" 'BEGIN {printf "%.0f", a}'; }
mib() { awk -v a="$1" 'BEGIN {printf "%.0f", a / 1024}'; }

table=$work/table.md
{
  echo "### Playback CPU (CPU s per playback s, medians; 20 s clips)"
  echo
  echo "| clip | floor | player | player / floor | X server during player | gst-play-1.0 | gst-play / floor | X server during gst-play | (player + X) / (gst-play + X) |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for clip in "${videos[@]}" "${sounds[@]}"; do
    f=$(col "$work/play" floor "$clip" 3 | median)
    p=$(col "$work/play" player "$clip" 3 | median)
    px=$(col "$work/play" player "$clip" 4 | median)
    g=$(col "$work/play" gst-play "$clip" 3 | median)
    gx=$(col "$work/play" gst-play "$clip" 4 | median)
    pt=$(sum_col player "$clip" | median)
    gt=$(sum_col gst-play "$clip" | median)
    echo "| $clip | $(per_s "$f") | $(per_s "$p") | $(ratio "$p" "$f") | $(per_s "$px") | $(per_s "$g") | $(ratio "$g" "$f") | $(per_s "$gx") | $(ratio "$pt" "$gt") |"
  done
  echo
  echo "Runs: $reps per video clip, $audio_reps per sound clip. Floor: uridecodebin, videoconvert to BGRx,"
  echo "fakesink sync=true (audio: audioconvert, audioresample, autoaudiosink), CPU of its playing part."
  echo "Player: CPU from the click on Play until the Play button is enabled again at the end."
  echo "gst-play-1.0 --videosink=ximagesink: CPU of the whole process (start and preroll included)."
  echo
  echo "### Open to first frame (ms, medians of $open_reps; each in a new process)"
  echo
  echo "| clip | floor preroll | player: open to first frame drawn | of which the open command's handler | player / floor |"
  echo "|---|---|---|---|---|"
  for clip in "${videos[@]}" "${sounds[@]}"; do
    f=$(col "$work/open" floor "$clip" 3 | median)
    p=$(col "$work/open" player "$clip" 3 | median)
    h=$(col "$work/open" player "$clip" 4 | median)
    echo "| $clip | $(ms "$f") | $(ms "$p") | $(ms "$h") | $(ratio "$p" "$f") |"
  done
  echo
  echo "Sound clips have no frame: their figure is the open to the window drawn after it."
  echo
  echo "### Frame step ($steps clicks on Step, click to the new frame drawn)"
  echo
  echo "| clip | median ms | worst ms | frame period ms |"
  echo "|---|---|---|---|"
  for clip in "${videos[@]}"; do
    st() { awk -v c="$clip" '$1 == c {print $2}' "$work/step"; }
    echo "| $clip | $(st | median) | $(st | maxof) | 33.3 |"
  done
  echo
  echo "### Start-up and memory (medians)"
  echo
  su=$(awk '{print $1}' "$work/startup" | median)
  srss=$(awk '{print $2}' "$work/startup" | median)
  prss=$(col "$work/play" player clip-720p.avi 5 | median)
  grss=$(col "$work/play" gst-play clip-720p.avi 5 | median)
  echo "| start-up to window drawn | resident after start-up | resident playing 720p: player | gst-play-1.0 | player / gst-play |"
  echo "|---|---|---|---|---|"
  echo "| $(ms "$su") ms | $(mib "$srss") MiB | $(mib "$prss") MiB | $(mib "$grss") MiB | $(ratio "$prss" "$grss") |"
  echo
  echo "Start-up: $startup_reps runs of the executable, from fork to its window drawn on the display."
  echo "Resident while playing: the largest of the samples taken every 0.5 s during playback."
} >"$table"
cat "$table"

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
  echo "<details><summary>Raw runs</summary>"
  echo
  echo '```'
  echo "# playback: contestant clip cpu_s x_server_s peak_rss_kib"
  cat "$work/play"
  echo "# open: contestant clip ms [player: ms until the handler returned]"
  cat "$work/open"
  echo "# step: clip ms"
  cat "$work/step"
  echo "# start-up: ms resident_kib"
  cat "$work/startup"
  echo '```'
  echo
  echo "</details>"
} >"$results"
log "bench: written to $results in $(($(date +%s) - started)) s"
