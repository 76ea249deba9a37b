#!/usr/bin/env bash
# The player against the floor of the same work and against its peers (gst-play-1.0, mpv,
# ffplay), side by side.
# Usage: bench/run.sh BUILD_DIR [RESULTS_FILE]   (`make bench` builds the tools and runs this)
#
# Everything runs under its own Xvfb on a display below :10, with audio going to a silent
# sink that keeps real time. Cases are interleaved (each round runs every contestant once,
# in a rotating order) and medians are reported. Repetitions can be changed through the
# environment: BENCH_REPS (video playback rounds), BENCH_AUDIO_REPS, BENCH_OPEN_REPS,
# BENCH_STEPS, BENCH_STARTUP_REPS, BENCH_REALTIME_REPS; BENCH_AUDIO_REPS=1 adds playback of
# the sound clips (floor and player; BENCH_SOUND_PEERS=1 adds the peers there too).
# The defaults keep the whole run near twelve minutes, most of it 20 s playbacks.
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

# Frames and seconds of the video clips as the media has them: every frame decoded, counted.
declare -A clip_frames clip_seconds
for clip in "${videos[@]}"; do
  probe=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=nb_read_frames,duration -of default=noprint_wrappers=1 "$clips/$clip")
  clip_frames[$clip]=$(awk -F= '$1 == "nb_read_frames" {print $2}' <<<"$probe")
  clip_seconds[$clip]=$(awk -F= '$1 == "duration" {print $2}' <<<"$probe")
done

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
peer_home=$work/peer-home
mkdir "$peer_home"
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

# The peers run under xprobe, which times the process from its start to the clip's first
# frame on the display and, once it ends by itself, reports the CPU of the whole process.
# Each playback run of a peer appends "... first_frame_ms wall_s cpu_s_at_first_frame" to the
# line.
run_peer() { # name window-title clip command...
  local name=$1 title=$2 clip=$3 x0 pid child= mode=play
  shift 3
  case $clip in *.avi) ;; *) mode=blind ;; esac
  x0=$(cpu_ticks "$xvfb_pid")
  (cd "$clips" && exec "$xprobe" first-frame "$title" "$mode" -- "$@" \
    </dev/null >"$work/peer" 2>>"$work/peers.log") &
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
  wait "$pid" || log "bench: $name ended with an error on $clip (see peers.log)"
  [ -z "$sampler" ] || wait "$sampler" 2>/dev/null || true
  local first cpu wall early
  read -r first cpu wall early <"$work/peer" || true
  echo "$name $clip ${cpu:-nan} $(seconds $(($(cpu_ticks "$xvfb_pid") - x0))) $(cat "$work/rss") \
${first:-nan} ${wall:-nan} ${early:-nan}" >>"$work/play"
}

run_gstplay() { # clip
  run_peer gst-play gst-play-1.0 "$1" \
    gst-play-1.0 -q --no-interactive --videosink=ximagesink "$1"
}

# No configuration, scripts or resume files of the user's (--no-config, and a home of its
# own); no OSD or on-screen controller; software conversion to an X shared-memory image as
# ximagesink does; audio to the null output, which keeps real time.
run_mpv() { # clip
  run_peer mpv "mpv: $1" "$1" env HOME="$peer_home" XDG_CONFIG_HOME="$peer_home/.config" \
    mpv --no-config --vo=x11 --hwdec=no --ao=null --osd-level=0 --no-osc --ytdl=no \
    --load-scripts=no --no-terminal --really-quiet --title="mpv: $1" "$1"
}

# SDL's software renderer: an X shared-memory image, as the others draw (its default here
# is OpenGL on Mesa's software rasteriser). SDL's dummy audio driver keeps real time.
run_ffplay() { # clip
  run_peer ffplay "ffplay: $1" "$1" env HOME="$peer_home" SDL_VIDEODRIVER=x11 \
    SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    ffplay -autoexit -loglevel error -nostats -window_title "ffplay: $1" "$1"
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
  if [ -z "$dialog" ]; then
    cp "$work/player.log" "$build/bench-player.log" 2>/dev/null || true
    log "bench: the open dialog did not come (player $(ps -o stat= -p "$pid" 2>/dev/null || echo gone);" \
      "its output: $build/bench-player.log; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
    return 1
  fi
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
peers=(gstplay mpv ffplay)
contestants=(floor player "${peers[@]}")
for _ in $(seq "$reps"); do play_round "${videos[@]}"; done
# The sound clips, and the peers on them, only on request: the targets are about video.
[ "${BENCH_SOUND_PEERS:-${BENCH_SOUND_GSTPLAY:-0}}" = 1 ] || contestants=(floor player)
for _ in $(seq "$audio_reps"); do play_round "${sounds[@]}"; done

# Real time: the player in-process, counting the distinct frames drawn from Play to the end.
: >"$work/realtime"
for r in $(seq "$realtime_reps"); do
  for clip in "${videos[@]}"; do
    log "bench: real time $r, $clip"
    echo "$clip $(cd "$clips" && "$harness" play "$clip" 2>>"$work/harness.log")" >>"$work/realtime"
  done
done

: >"$work/open"
for r in $(seq "$open_reps"); do
  for clip in "${videos[@]}" "${sounds[@]}"; do
    log "bench: open round $r, $clip"
    echo "floor $clip $(cd "$clips" && "$floor" preroll "$clip")" >>"$work/open"
    echo "player $clip $(cd "$clips" && "$harness" open "$clip" 2>>"$work/harness.log")" >>"$work/open"
  done
  # From the process start, the file on the command line, as the peers are timed.
  for clip in "${videos[@]}"; do
    echo "player-start $clip $(cd "$clips" && "$xprobe" first-frame "Multimedia Player - $clip" end \
      -- "$player" "$clip" 2>>"$work/player.log")" >>"$work/open"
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
median() { { grep -v -e '^nan$' -e '^$' || true; } | sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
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
peer_names=(gst-play mpv ffplay)
peer_titles=("gst-play-1.0" "mpv" "ffplay")
{
  echo "### Playback CPU (CPU s per playback s, medians; 20 s clips)"
  echo
  head="| clip | floor | player | player / floor | X during player |"
  rule="|---|---|---|---|---|"
  for t in "${peer_titles[@]}"; do
    head+=" $t | X during $t | (player + X) / ($t + X) |"
    rule+="---|---|---|"
  done
  echo "$head best peer | player vs best peer |"
  echo "$rule---|---|"
  played=("${videos[@]}")
  [ "$audio_reps" -eq 0 ] || played+=("${sounds[@]}")
  for clip in "${played[@]}"; do
    f=$(col "$work/play" floor "$clip" 3 | median)
    p=$(col "$work/play" player "$clip" 3 | median)
    px=$(col "$work/play" player "$clip" 4 | median)
    pt=$(sum_col player "$clip" | median)
    row="| $clip | $(per_s "$f") | $(per_s "$p") | $(ratio "$p" "$f") | $(per_s "$px") |"
    best= bestt=
    for i in "${!peer_names[@]}"; do
      n=${peer_names[$i]}
      g=$(col "$work/play" "$n" "$clip" 3 | median)
      gx=$(col "$work/play" "$n" "$clip" 4 | median)
      gt=$(sum_col "$n" "$clip" | median)
      row+=" $(per_s "$g") | $(per_s "$gx") | $(ratio "$pt" "$gt") |"
      if [ "$gt" != nan ] && { [ -z "$bestt" ] || awk -v a="$gt" -v b="$bestt" 'BEGIN {exit !(a < b)}'; }; then
        best=${peer_titles[$i]} bestt=$gt
      fi
    done
    echo "$row ${best:-none} | $([ -n "$bestt" ] && ratio "$pt" "$bestt" || echo n/a) |"
  done
  echo
  echo "Runs: $reps per video clip, $audio_reps per sound clip (the sound clips with"
  echo "BENCH_AUDIO_REPS=1, the peers on them with BENCH_SOUND_PEERS=1). Floor: uridecodebin,"
  echo "videoconvert to BGRx, fakesink sync=true (audio: audioconvert, audioresample,"
  echo "autoaudiosink), CPU of its playing part. Player: CPU from the click on Play until the"
  echo "Play button is enabled again at the end. Peers: CPU of the whole process (start and"
  echo "preroll included), each drawing into its own window through an X shared-memory image:"
  echo "gst-play-1.0 --videosink=ximagesink; mpv --no-config --vo=x11 --hwdec=no --ao=null"
  echo "--osd-level=0 --no-osc --ytdl=no --load-scripts=no with a home of its own; ffplay"
  echo "-autoexit with SDL's software renderer and SDL's dummy audio driver. Best peer: the"
  echo "lowest median of (peer + X); player vs best peer: (player + X) / (that peer + X)."
  echo
  head="| peers' CPU before their first frame on the display (included above), s per run |"
  rule="|---|"
  for t in "${peer_titles[@]}"; do head+=" $t |"; rule+="---|"; done
  echo "$head player vs best peer, the peers' CPU from their first frame on |"
  echo "$rule---|"
  for clip in "${videos[@]}"; do
    row="| $clip |"
    bestt=
    for n in "${peer_names[@]}"; do
      row+=" $(col "$work/play" "$n" "$clip" 8 | median) |"
      # (peer + X) less what the peer spent before its first frame, run by run
      gt=$(awk -v w="$n" -v c="$clip" '$1 == w && $2 == c && $8 != "nan" {print $3 + $4 - $8}' "$work/play" | median)
      if [ "$gt" != nan ] && { [ -z "$bestt" ] || awk -v a="$gt" -v b="$bestt" 'BEGIN {exit !(a < b)}'; }; then
        bestt=$gt
      fi
    done
    echo "$row $([ -n "$bestt" ] && ratio "$(sum_col player "$clip" | median)" "$bestt" || echo n/a) |"
  done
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
  echo "### Process start to first frame on the display (ms, medians)"
  echo
  head="| clip | player (file on the command line) |"
  rule="|---|---|"
  for t in "${peer_titles[@]}"; do head+=" $t |"; rule+="---|"; done
  echo "$head player vs best peer |"
  echo "$rule---|"
  for clip in "${videos[@]}"; do
    p=$(col "$work/open" player-start "$clip" 3 | median)
    row="| $clip | $(ms "$p") |"
    bestt=
    for n in "${peer_names[@]}"; do
      g=$(col "$work/play" "$n" "$clip" 6 | median)
      row+=" $(ms "$g") |"
      if [ "$g" != nan ] && { [ -z "$bestt" ] || awk -v a="$g" -v b="$bestt" 'BEGIN {exit !(a < b)}'; }; then
        bestt=$g
      fi
    done
    echo "$row $([ -n "$bestt" ] && ratio "$p" "$bestt" || echo n/a) |"
  done
  echo
  echo "From fork to the clip's test card seen in the program's window: xprobe reads two rows of"
  echo "the window every 2 ms for the card's yellow bar. Process start, libraries, plug-ins and"
  echo "the window are included. Player: $open_reps runs, ended once the frame shows; peers: their"
  echo "$reps playback runs above. Sound clips have no frame to time here."
  echo
  echo "### Playing in real time (player, in-process through bench/harness.cpp; medians of $realtime_reps)"
  echo
  echo "| clip | frames in clip | frames drawn | drawn / in clip | dropped | Play to end, s | clip from there, s | error | longest gap between frames, ms |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for clip in "${videos[@]}"; do
    rt() { awk -v c="$clip" -v k="$1" '$1 == c {print $k}' "$work/realtime" | median; }
    n=${clip_frames[$clip]:-nan}
    drawn=$(rt 4)
    wall=$(rt 5)
    # Play starts at the frame the open left shown; the clip's time from there to its end.
    expect=$(awk -v s="${clip_seconds[$clip]:-nan}" -v l="$(rt 2)" -v p="$(rt 3)" 'BEGIN {printf "%.3f", s * (l - p) / l}')
    echo "| $clip | $n | $drawn | $(ratio "$drawn" "$n") | $(awk -v a="$n" -v b="$drawn" 'BEGIN {print a - b}') |" \
      "$(awk -v a="$wall" 'BEGIN {printf "%.3f", a / 1000}') | $expect |" \
      "$(awk -v a="$wall" -v b="$expect" 'BEGIN {printf "%+.3f %%", (a / 1000 - b) / b * 100}') | $(rt 6) |"
  done
  echo
  echo "Frames in clip: ffprobe -count_frames. Frames drawn: repaints of the window that flushed a"
  echo "video frame unlike the one before (told apart by a row of its pixels), from the open to"
  echo "300 ms after the end. Play to end: from the click on Play until the player's mode leaves"
  echo "playing; the clip's own time is counted from the position the open left (Position at the"
  echo "click) to the end."
  echo
  head="| peers: first frame shown to the process's end, s | clip, s |"
  rule="|---|---|"
  for t in "${peer_titles[@]}"; do head+=" $t | error |"; rule+="---|---|"; done
  echo "$head"
  echo "$rule"
  for clip in "${videos[@]}"; do
    secs=${clip_seconds[$clip]:-nan}
    row="| $clip | $(awk -v s="$secs" 'BEGIN {printf "%.3f", s}') |"
    for n in "${peer_names[@]}"; do
      d=$(awk -v w="$n" -v c="$clip" '$1 == w && $2 == c && $6 != "nan" {printf "%.3f\n", $7 - $6 / 1000}' "$work/play" | median)
      row+=" $d | $(awk -v a="$d" -v b="$secs" 'BEGIN {if (a == "nan") print "n/a"; else printf "%+.2f %%", (a - b) / b * 100}') |"
    done
    echo "$row"
  done
  echo
  echo "Whether each peer kept real time in the playback runs above: from its first frame seen"
  echo "on the display until the process ended, which includes its closing down. Frames the"
  echo "peers drew are not counted: that needs their own code."
  echo
  echo "### Start-up and memory (medians)"
  echo
  su=$(awk '{print $1}' "$work/startup" | median)
  srss=$(awk '{print $2}' "$work/startup" | median)
  echo "| start-up to window drawn | resident after start-up |"
  echo "|---|---|"
  echo "| $(ms "$su") ms | $(mib "$srss") MiB |"
  echo
  head="| resident while playing | player |"
  rule="|---|---|"
  for t in "${peer_titles[@]}"; do head+=" $t |"; rule+="---|"; done
  for t in "${peer_titles[@]}"; do head+=" player / $t |"; rule+="---|"; done
  echo "$head"
  echo "$rule"
  for clip in "${videos[@]}"; do
    prss=$(col "$work/play" player "$clip" 5 | median)
    row="| $clip | $(mib "$prss") MiB |"
    ratios=
    for n in "${peer_names[@]}"; do
      grss=$(col "$work/play" "$n" "$clip" 5 | median)
      row+=" $(mib "$grss") MiB |"
      ratios+=" $(ratio "$prss" "$grss") |"
    done
    echo "$row$ratios"
  done
  echo
  echo "Start-up: $startup_reps runs of the executable, from fork to its window drawn on the display."
  echo "Resident while playing: the largest of the samples taken every 0.5 s during playback"
  echo "(player: from Play to the end; peers: the whole process)."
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
  echo "# playback: contestant clip cpu_s x_server_s peak_rss_kib [peers: first_frame_ms wall_s cpu_s_at_first_frame]"
  cat "$work/play"
  echo "# open: contestant clip ms [player: ms until the handler returned]"
  cat "$work/open"
  echo "# real time: clip length_frames position_at_play frames_drawn play_to_end_ms longest_gap_ms"
  cat "$work/realtime"
  echo "# step: clip ms"
  cat "$work/step"
  echo "# start-up: ms resident_kib"
  cat "$work/startup"
  echo '```'
  echo
  echo "</details>"
} >"$results"
log "bench: written to $results in $(($(date +%s) - started)) s"
