# shellcheck shell=bash disable=SC2154 # the variables are the sourcing script's
# The tables of bench/run.sh, sourced by it: print_tables writes them from its $work files.

peer_names=(gst-play mpv ffplay)
peer_titles=("gst-play-1.0" "mpv" "ffplay")

median() { { grep -v -e '^nan$' -e '^$' || true; } | sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
maxof() { sort -g | tail -1; }
col() { # file who clip column
  awk -v w="$2" -v c="$3" -v k="$4" '$1 == w && $2 == c {print $k}' "$1"
}
sum_col() { # who clip: cpu + X, per run
  awk -v w="$1" -v c="$2" '$1 == w && $2 == c {print $3 + $4}' "$work/play"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "n/a"}'; }
per_s() { # seconds clip: per second of the clip
  awk -v a="$1" -v s="${clip_seconds[$2]:-nan}" 'BEGIN {if (a == "nan" || s == "nan") print "nan"; else printf "%.3f", a / s}'
}
ms() { awk -v a="$1" 'BEGIN {if (a == "nan") print a; else printf "%.0f", a}'; }
mib() { awk -v a="$1" 'BEGIN {if (a == "nan") print a; else printf "%.0f", a / 1024}'; }
# A clip that could not be played here is a row that says why.
why_row() { # clip
  [ -n "${clip_why[$1]:-}" ] || return 1
  echo "| $1 | ${clip_why[$1]} |"
}
# Least squares of "x y" lines: "slope intercept", or "n/a n/a" with fewer than two points.
fit() {
  awk '$1 != "nan" && $2 != "nan" {n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2}
    END {d = n * sxx - sx * sx; if (n < 2 || d == 0) print "n/a n/a"; else {b = (n * sxy - sx * sy) / d; printf "%.3g %.3g\n", b, (sy - b * sx) / n}}'
}


# CPU per playback second, the player beside the floor and each peer with the X server.
table_cpu() {
  echo "### Playback CPU (CPU s per playback s, medians)"
  echo
  head="| clip | floor | player | player / floor | X during player |"
  rule="|---|---|---|---|---|"
  for t in "${peer_titles[@]}"; do
    head+=" $t | X during $t | (player + X) / ($t + X) |"
    rule+="---|---|---|"
  done
  echo "$head best peer | player vs best peer |"
  echo "$rule---|---|"
  played=("${rows[@]}")
  [ "$audio_reps" -eq 0 ] || played+=("${sounds[@]}")
  for clip in "${played[@]}"; do
    why_row "$clip" && continue
    f=$(col "$work/play" floor "$clip" 3 | median)
    p=$(col "$work/play" player "$clip" 3 | median)
    px=$(col "$work/play" player "$clip" 4 | median)
    pt=$(sum_col player "$clip" | median)
    row="| $clip | $(per_s "$f" "$clip") | $(per_s "$p" "$clip") | $(ratio "$p" "$f") | $(per_s "$px" "$clip") |"
    best= bestt=
    for i in "${!peer_names[@]}"; do
      n=${peer_names[$i]}
      g=$(col "$work/play" "$n" "$clip" 3 | median)
      gx=$(col "$work/play" "$n" "$clip" 4 | median)
      gt=$(sum_col "$n" "$clip" | median)
      row+=" $(per_s "$g" "$clip") | $(per_s "$gx" "$clip") | $(ratio "$pt" "$gt") |"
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
}


table_open() {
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
}


table_start() {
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
  echo "the window every 2 ms for one of the card's coloured bars (yellow, cyan, magenta)."
  echo "Process start, libraries, plug-ins and the window are included. Player: $open_reps runs,"
  echo "ended once the frame shows; none for pictures wider than 1920, of which its window shows"
  echo "only the card's grey left bar. Peers: their $reps playback runs above. Sound clips have"
  echo "no frame to time here."
  echo
}


table_realtime() {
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
}


table_memory() {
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
  for clip in "${rows[@]}"; do
    why_row "$clip" && continue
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
}

# From Play to the first sound heard, on the suite's sound server.
table_first_play() {
  echo "### First Play on a real sound server (ms from Play to the first sound heard)"
  echo
  echo "Server: $(cat "$work/firstplay-server"). Measured by tst_sound playIsHeardAtOnce, $first_play_reps rounds"
  echo "(the suite holds each row to 150 ms): a 2.5 s video with a tone, recorded from the null"
  echo "sink's monitor."
  echo
  echo "| before Play | median | largest |"
  echo "|---|---|---|"
  local row
  while IFS= read -r row; do
    [ -n "$row" ] || continue
    local values
    values=$(awk -F'|' -v r="$row" '$1 == r {print $2}' "$work/firstplay")
    echo "| $row | $(median <<<"$values") | $(maxof <<<"$values") |"
  done < <(cut -d'|' -f1 "$work/firstplay" | awk '!seen[$0]++')
  echo
}

# Frames not shown, each program by its own count.
table_dropped() {
  echo "### Frames dropped (medians)"
  echo
  head="| clip | frames in clip | player |"
  rule="|---|---|---|"
  for t in "${peer_titles[@]}"; do head+=" $t |"; rule+="---|"; done
  echo "$head"
  echo "$rule"
  for clip in "${rows[@]}"; do
    why_row "$clip" && continue
    n=${clip_frames[$clip]:-nan}
    drawn=$(awk -v c="$clip" '$1 == c {print $4}' "$work/realtime" | median)
    row="| $clip | $n | $(awk -v a="$n" -v b="$drawn" 'BEGIN {if (b == "nan") print b; else print a - b}') |"
    for name in "${peer_names[@]}"; do row+=" $(col "$work/play" "$name" "$clip" 9 | median) |"; done
    echo "$row"
  done
  echo
  echo "Player: frames in the clip less the distinct frames it drew in the real-time runs below"
  echo "($realtime_reps per clip). gst-play-1.0: the QoS messages on its bus (GST_DEBUG=GST_BUS:5"
  echo "logs each one posted), each carrying the running count of what its element dropped: the"
  echo "decoder, the converter and the sink, added up. mpv: its status line set to"
  echo "\`--term-status-msg='\${frame-drop-count} \${decoder-frame-drop-count}'\` (the output's and"
  echo "the decoder's drops), the last one printed. ffplay: the fd= of its -stats status line,"
  echo "the last one printed. Peers: medians of their $reps playback runs."
}

# How cost grows with the picture: per clip against its pixel rate, and a straight line
# fitted through each program's points.
table_scaling() { # title column scale unit
  echo "### $1 against pixel rate (medians)"
  echo
  local programs=(floor player "${peer_names[@]}") titles=(floor player "${peer_titles[@]}")
  head="| clip | picture | MPixel/s |"
  rule="|---|---|---|"
  for t in "${titles[@]}"; do head+=" $t |"; rule+="---|"; done
  echo "$head"
  echo "$rule"
  local i v
  for i in "${!programs[@]}"; do : >"$work/fit.$i"; done
  for clip in "${rows[@]}"; do
    why_row "$clip" && continue
    x=${clip_mpix[$clip]}
    row="| $clip | ${clip_size[$clip]} at ${clip_fps[$clip]} | $x |"
    for i in "${!programs[@]}"; do
      v=$(col "$work/play" "${programs[$i]}" "$clip" "$2" | median)
      case $3 in
        per-s) v=$(per_s "$v" "$clip") ;;
        mib) v=$(mib "$v") ;;
      esac
      [ "$v" != 0 ] || v=nan # no sample taken
      echo "$x $v" >>"$work/fit.$i"
      row+=" $v |"
    done
    echo "$row"
  done
  row="| slope, $4 per MPixel/s | | |"
  local base="| at 0 MPixel/s (the fit's intercept) | | |"
  for i in "${!programs[@]}"; do
    read -r slope intercept < <(fit <"$work/fit.$i")
    row+=" $slope |"
    base+=" $intercept |"
  done
  echo "$row"
  echo "$base"
  echo
}

table_times() {
  echo "### Where this run's time went"
  echo
  echo "| part | s |"
  echo "|---|---|"
  awk '{n = $NF; $NF = ""; printf "| %s| %d |\n", $0, n}' "$work/times"
  echo
  echo "| clip: one playback round (all five programs), s | median |"
  echo "|---|---|"
  for clip in "${videos[@]}" "${sounds[@]}"; do
    t=$(awk -v c="$clip" '$1 == c {print $2}' "$work/rowtimes" | median)
    [ "$t" = nan ] || echo "| $clip | $t |"
  done
}

print_tables() {
  table_cpu
  table_dropped
  echo
  table_scaling "Playback CPU, CPU s per playback s," 3 per-s "CPU s per playback s"
  table_scaling "Resident memory while playing, MiB," 5 mib "MiB"
  echo "Pixel rate: width × height × frames per second / 10⁶. CPU: each program's own (the"
  echo "X server's share is in the first table), as there: the floor's playing part, the"
  echo "player from Play to the end, the peers' whole process. Resident: the largest of the"
  echo "samples taken every 0.5 s (the floor's and the peers' whole process, the player from"
  echo "Play to the end). The fit is least squares over the rows shown."
  echo
  table_open
  table_start
  table_realtime
  table_memory
  table_first_play
}
