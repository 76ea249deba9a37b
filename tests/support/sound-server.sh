#!/usr/bin/env bash
# A private sound server for the tests, the one a desktop runs: PipeWire with WirePlumber
# and its PulseAudio service where pipewire-pulse is installed, else the PulseAudio daemon
# (Debian's two packages conflict). It has one null sink, "orvanne", the default, whose
# monitor the tests record; no sound card is needed.
#
#   sound-server.sh start DIR   clients reach it at unix:DIR/run/pulse/native
#   sound-server.sh stop DIR
#
# SOUND_SERVER=pulseaudio (or pipewire) picks one where both are installed.
#
# Started as a CTest fixture: the server also stops when the ctest that started it ends,
# however it ends. A server that does not answer fails the start, with its log.
set -euo pipefail

action=${1:?usage: sound-server.sh start|stop DIR}
dir=${2:?usage: sound-server.sh start|stop DIR}
dir=$(mkdir -p "$dir" && cd "$dir" && pwd)
run=$dir/run
pids=$dir/pids
log=$dir/server.log

stop() {
  [ -f "$pids" ] || return 0
  local pid
  while read -r pid; do kill "$pid" 2>/dev/null || true; done < "$pids"
  for _ in $(seq 50); do
    local alive=0
    while read -r pid; do kill -0 "$pid" 2>/dev/null && alive=1; done < "$pids"
    [ "$alive" -eq 0 ] && break
    sleep 0.1
  done
  while read -r pid; do kill -9 "$pid" 2>/dev/null || true; done < "$pids"
  rm -f "$pids"
}

if [ "$action" = stop ]; then
  stop
  exit 0
fi
[ "$action" = start ] || { echo "sound-server.sh: start or stop, not '$action'" >&2; exit 2; }

stop # a server left by a run that was killed
rm -rf "$run" "$dir/home"
mkdir -p "$run" "$dir/home"
chmod 700 "$run"
: > "$log"
export HOME=$dir/home XDG_RUNTIME_DIR=$run XDG_CONFIG_HOME=$dir/home/config
export XDG_STATE_HOME=$dir/home/state XDG_DATA_HOME=$dir/home/data
export PULSE_SERVER=unix:$run/pulse/native PULSE_CLIENTCONFIG=/dev/null
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY

# In the background, detached from ctest's output, each pid noted for stop().
spawn() {
  setsid "$@" >>"$log" 2>&1 < /dev/null &
  echo $! >> "$pids"
}

fail() {
  echo "sound-server.sh: $1" >&2
  echo "--- $log:" >&2
  cat "$log" >&2
  stop
  exit 1
}

kind=${SOUND_SERVER:-}
if [ -z "$kind" ]; then
  if command -v pipewire-pulse >/dev/null; then kind=pipewire; elif command -v pulseaudio >/dev/null; then kind=pulseaudio; fi
fi
if [ "$kind" = pipewire ] && command -v pipewire-pulse >/dev/null; then
  server=pipewire
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile) ||
    fail "dbus-daemon (package dbus) did not start"
  address=$(sed -n 1p <<< "$bus")
  sed -n 2p <<< "$bus" >> "$pids"
  export DBUS_SESSION_BUS_ADDRESS=$address
  spawn pipewire
  # pipewire-pulse started before its server is up runs on without it and refuses modules.
  for _ in $(seq 100); do [ -S "$run/pipewire-0" ] && break; sleep 0.1; done
  [ -S "$run/pipewire-0" ] || fail "pipewire did not open its socket"
  spawn wireplumber
  spawn pipewire-pulse
elif [ "$kind" = pulseaudio ] && command -v pulseaudio >/dev/null; then
  server=pulseaudio
  mkdir -p "$run/pulse"
  PULSE_CONFIG=/dev/null spawn pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 \
    --log-target=stderr --log-level=error \
    -L "module-native-protocol-unix auth-anonymous=1 socket=$run/pulse/native"
else
  fail "no sound server: install pipewire-pulse and wireplumber, or pulseaudio (scripts/setup.sh test)"
fi

answers() { timeout 5 pactl info >/dev/null 2>&1; }
for _ in $(seq 100); do answers && break; sleep 0.1; done
answers || fail "$server does not answer at $PULSE_SERVER"

timeout 5 pactl load-module module-null-sink sink_name=orvanne rate=44100 channels=1 >/dev/null ||
  fail "no null sink on $server"
# WirePlumber keeps the default sink: it takes the choice once it has come up.
default_set() {
  timeout 5 pactl set-default-sink orvanne 2>/dev/null &&
    [ "$(timeout 5 pactl get-default-sink 2>/dev/null)" = orvanne ]
}
for _ in $(seq 100); do default_set && break; sleep 0.1; done
default_set || fail "the null sink is not the default on $server"
# WirePlumber links the sink's monitor on its own time: wait until it can be named.
for _ in $(seq 100); do
  timeout 5 pactl list short sources 2>/dev/null | grep -q '^[0-9]*[[:space:]]orvanne.monitor' && break
  sleep 0.1
done
timeout 5 pactl list short sources | grep -q 'orvanne.monitor' || fail "no monitor of the null sink on $server"

# Stops with the ctest run, however that ends; a later start's server is not this one's to stop.
started=$$.$(date +%s%N)
echo "$started" > "$dir/started"
setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
  [ "$(cat "$3/started" 2>/dev/null)" = "$4" ] && exec bash "$2" stop "$3"' \
  reaper "$PPID" "$0" "$dir" "$started" >/dev/null 2>&1 < /dev/null &
echo "$server" > "$dir/server"
echo "sound server: $(timeout 5 pactl info | sed -n 's/^Server Name: //p') at $PULSE_SERVER"
