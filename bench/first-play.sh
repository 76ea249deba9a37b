# shellcheck shell=bash disable=SC2154 # the variables are the sourcing script's
# The first Play on a real sound server, as a desktop has one: the suite's private server
# (tests/support/sound-server.sh, PipeWire or PulseAudio with a null sink) and the suite's
# own measurement (tst_sound playIsHeardAtOnce: from the call to Play to the first sound
# recorded from the sink's monitor, after each way of reaching Play). Sourced by
# bench/run.sh, with its $build, $here, $work and log. Appends "row|ms" lines to
# $work/firstplay and names the server in $work/firstplay-server.
measure_first_play() { # reps
  local tst=$build/tests/media/tst_sound dir=$work/sound out=$work/tst_sound.out r
  : >"$work/firstplay"
  echo "not measured (no $tst: build it with the suite)" >"$work/firstplay-server"
  [ -x "$tst" ] || return 0
  bash "$here/../tests/fixtures/make-fixtures.sh" "$work/fixtures" 2>>"$work/sound.log"
  if ! bash "$here/../tests/support/sound-server.sh" start "$dir" 2>>"$work/sound.log"; then
    echo "not measured (the sound server did not start: see the run's log)" >"$work/firstplay-server"
    cat "$work/sound.log" >&2
    return 0
  fi
  for r in $(seq "$1"); do
    log "bench: first Play on the sound server, round $r"
    # The normal audio sink choice, not the silent sink the playback rounds use.
    env -u GST_PLUGIN_FEATURE_RANK QT_QPA_PLATFORM=offscreen ORVANNE_FIXTURES="$work/fixtures" \
      PULSE_SERVER="unix:$dir/run/pulse/native" PULSE_CLIENTCONFIG=/dev/null ORVANNE_SOUND_SERVER="$dir/server" \
      "$tst" playIsHeardAtOnce >"$out" 2>&1 || log "bench: tst_sound playIsHeardAtOnce failed (see its output in the results)"
    # QINFO  : TestSound::playIsHeardAtOnce(first Play, 0.1 s after the open) heard 12 ms after Play, ...
    sed -n 's/^QINFO *: [^(]*(\(.*\)) heard \([0-9]*\) ms after Play.*/\1|\2/p' "$out" >>"$work/firstplay"
    grep -a -e '^FAIL' -e 'sound server:' "$out" >>"$work/sound.log" || true
  done
  sed -n 's/^QINFO *: .*sound server: \(.*\)/\1/p' "$out" | head -1 >"$work/firstplay-server"
  [ -s "$work/firstplay-server" ] || echo "the suite's sound server" >"$work/firstplay-server"
  bash "$here/../tests/support/sound-server.sh" stop "$dir"
}
