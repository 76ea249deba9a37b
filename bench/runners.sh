# shellcheck shell=bash disable=SC2154 # the variables are the sourcing script's
# The contestants of bench/run.sh's playback rounds; sourced by it, with its $work, $clips,
# $floor, $player, $xprobe, $xvfb_pid, $peer_home and children. Each run appends one line to
# $work/play:
#   contestant clip cpu_s x_server_s peak_rss_kib first_frame_ms wall_s cpu_s_at_first_frame dropped
# with nan where the contestant has no such figure (the player's frames are counted by
# bench/harness.cpp in the real-time runs, the floor drops none that it reports).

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

run_floor() { # clip
  local x0 pid sampler cpu= wall=
  x0=$(cpu_ticks "$xvfb_pid")
  (cd "$clips" && exec "$floor" play "$1" >"$work/floor") &
  pid=$!
  children+=("$pid")
  echo 0 >"$work/rss"
  sample_rss "$pid" "$work/rss" &
  sampler=$!
  wait "$pid" || log "bench: the floor ended with an error on $1"
  wait "$sampler" 2>/dev/null || true
  read -r cpu wall <"$work/floor" || true
  echo "floor $1 ${cpu:-nan} $(seconds $(($(cpu_ticks "$xvfb_pid") - x0))) $(cat "$work/rss") nan ${wall:-nan} nan nan" \
    >>"$work/play"
}

# Frames a peer did not show, by its own report on standard error ($work/peer.err).
peer_dropped() { # name
  local err=$work/peer.err
  case $1 in
    # The bus's log of every message posted: a QoS message carries the running count of
    # what its element dropped (the decoder skipping late frames, the converter and the sink
    # discarding them), so the largest of each element, added up. A message is logged once
    # per bin it passes through.
    gst-play)
      sed -n "s/.*posting on bus qos message: .*element '\\([^']*\\)'.* dropped=(guint64)\\([0-9]*\\).*/\\1 \\2/p" "$err" |
        awk '{if ($2 > last[$1]) last[$1] = $2} END {n = 0; for (e in last) n += last[e]; print n}' ;;
    # The status line, set to the dropped-frame properties (VO and decoder); the last one.
    mpv)
      tr '\r' '\n' <"$err" | sed -n 's/.*dropped \([0-9]*\) \([0-9]*\).*/\1 \2/p' |
        awk '{n = $1 + $2} END {print NR ? n : "nan"}' ;;
    # The status line's fd=: frames dropped early (late from the decoder) and late (at display).
    ffplay)
      tr '\r' '\n' <"$err" | sed -n 's/.* fd= *\([0-9]*\).*/\1/p' | awk '{n = $1} END {print NR ? n : "nan"}' ;;
    *) echo nan ;;
  esac
}

# The peers run under xprobe, which times the process from its start to the clip's first
# frame on the display and, once it ends by itself, reports the CPU of the whole process.
run_peer() { # name window-title clip command...
  local name=$1 title=$2 clip=$3 x0 pid child= mode=play
  shift 3
  case $clip in *.wav | *.mid) mode=blind ;; esac
  x0=$(cpu_ticks "$xvfb_pid")
  (cd "$clips" && exec "$xprobe" first-frame "$title" "$mode" -- "$@" \
    </dev/null >"$work/peer" 2>"$work/peer.err") &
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
${first:-nan} ${wall:-nan} ${early:-nan} $(peer_dropped "$name")" >>"$work/play"
  # The peers' own logs are long (every bus message, every status line): keep their errors.
  grep -a -v -e ' GST_BUS ' -e 'dropped [0-9]' -e 'fd=' "$work/peer.err" | tr '\r' '\n' |
    grep -a -v -e 'dropped [0-9]' -e 'fd=' -e '^$' >>"$work/peers.log" || true
}

# The bus's messages at debug level, for the QoS messages (GST_DEBUG, no colour codes).
run_gstplay() { # clip
  run_peer gst-play gst-play-1.0 "$1" env GST_DEBUG=GST_BUS:5 GST_DEBUG_NO_COLOR=1 \
    gst-play-1.0 -q --no-interactive --videosink=ximagesink "$1"
}

# No configuration, scripts or resume files of the user's (--no-config, and a home of its
# own); no OSD or on-screen controller; software conversion to an X shared-memory image as
# ximagesink does; audio to the null output, which keeps real time. Of the terminal output
# only the status line, made of the dropped-frame counts.
# shellcheck disable=SC2016 # the status line's properties are mpv's to expand
run_mpv() { # clip
  run_peer mpv "mpv: $1" "$1" env HOME="$peer_home" XDG_CONFIG_HOME="$peer_home/.config" \
    mpv --no-config --vo=x11 --hwdec=no --ao=null --osd-level=0 --no-osc --ytdl=no \
    --load-scripts=no --no-input-terminal --msg-level=all=error,statusline=status \
    '--term-status-msg=dropped ${frame-drop-count} ${decoder-frame-drop-count}' \
    --title="mpv: $1" "$1"
}

# SDL's software renderer: an X shared-memory image, as the others draw (its default here
# is OpenGL on Mesa's software rasteriser). SDL's dummy audio driver keeps real time. The
# status line (-stats) for its dropped-frame count.
run_ffplay() { # clip
  run_peer ffplay "ffplay: $1" "$1" env HOME="$peer_home" SDL_VIDEODRIVER=x11 \
    SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    ffplay -autoexit -loglevel error -stats -window_title "ffplay: $1" "$1"
}

# The player as a person uses it: open button, the file's name typed into the dialog,
# Return, then Play; the end is when the Play button turns green (enabled) again.
start_player_with() { # clip -> sets pid, win, bar
  (cd "$clips" && exec "$player" >"$work/player.log" 2>&1) &
  pid=$!
  children+=("$pid")
  # bench/memory.sh under heaptrack: a start slow enough to be waited for.
  win=$("$xprobe" window "Orvanne Multimedia Player" "${player_wait_ms:-20000}")
  [ -z "${player_settle_s:-}" ] || sleep "$player_settle_s"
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
  # A start whose open dialog never came is tried once more in a new process, then
  # counted as a run without figures: one lost run does not end the whole bench.
  if ! start_player_with "$1"; then
    stop_player
    if ! start_player_with "$1"; then
      stop_player
      log "bench: the player's run on $1 is left out"
      echo "player $1 nan nan nan nan nan nan nan" >>"$work/play"
      return 0
    fi
  fi
  sleep 0.3 # the open command's own first step settles
  echo 0 >"$work/rss"
  sample_rss "$pid" "$work/rss" &
  local sampler=$!
  c0=$(cpu_ticks "$pid")
  x0=$(cpu_ticks "$xvfb_pid")
  xdotool mousemove --window "$win" 61 $((bar + 12)) click 1
  "$xprobe" wait-pixel "$win" 61 $((bar + 12)) 008000 not 5000 >/dev/null
  # The end, looked for twice a second: a look every 20 ms cost the X server 0.1 s of CPU
  # in a 20 s clip, charged to the player (the peers are not watched while they play).
  "$xprobe" wait-pixel "$win" 61 $((bar + 12)) 008000 is 120000 500 >/dev/null
  echo "player $1 $(seconds $(($(cpu_ticks "$pid") - c0))) \
$(seconds $(($(cpu_ticks "$xvfb_pid") - x0))) $(cat "$work/rss") nan nan nan nan" >>"$work/play"
  stop_player
  wait "$sampler" 2>/dev/null || true
}
