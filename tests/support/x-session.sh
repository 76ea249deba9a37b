#!/usr/bin/env bash
# A private X session for the tests that need a real display: Xvfb, and openbox as the
# window manager when asked. CTest starts it as a fixture's setup and stops it as its
# cleanup, which runs whatever the tests did.
#
#   x-session.sh start DIR none|openbox
#   x-session.sh stop DIR
#
# start leaves in DIR: display (":N"), wm (none or openbox), pids and the logs. It fails,
# printing those logs, when the server or the window manager does not come up.
set -uo pipefail

action=${1:?usage: x-session.sh start DIR none|openbox | stop DIR}
dir=${2:?usage: x-session.sh start DIR none|openbox | stop DIR}
# The session ends itself after this long should its cleanup never run (CTest killed).
lifetime=${ORVANNE_X_SESSION_LIFETIME:-1800}
# How long the server and the window manager get to come up.
ready_ticks=200 # of 0.1 s

show_logs() {
  local log
  for log in "$dir"/*.log; do
    [ -f "$log" ] || continue
    echo "--- $(basename "$log")"
    cat "$log"
  done
}

fail() {
  echo "x-session: $*" >&2
  show_logs >&2
  stop
  exit 1
}

stop() {
  local pid
  [ -f "$dir/pids" ] || return 0
  # The window manager first: it outlives its server badly.
  for pid in $(tac "$dir/pids"); do
    kill "$pid" 2>/dev/null
  done
  for pid in $(tac "$dir/pids"); do
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
  done
  rm -f "$dir/pids"
}

start() {
  local wm=$1 display=
  case $wm in none | openbox) ;; *) echo "x-session: no window manager '$wm'" >&2; exit 2 ;; esac
  stop
  mkdir -p "$dir"
  rm -f "$dir"/*.log "$dir/display" "$dir/wm" "$dir/displayfd"
  for tool in Xvfb xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing: scripts/setup.sh test installs it"
  done

  # -displayfd: the server picks a free display itself and writes its number once it
  # accepts clients, so sessions of other test runs never collide with this one.
  setsid timeout --kill-after=5 "$lifetime" \
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$dir/displayfd" </dev/null >"$dir/xvfb.log" 2>&1 &
  echo $! >>"$dir/pids"
  for _ in $(seq $ready_ticks); do
    display=$(head -n1 "$dir/displayfd" 2>/dev/null)
    [ -n "$display" ] && break
    kill -0 "$(head -n1 "$dir/pids")" 2>/dev/null || fail "Xvfb ended before it took clients"
    sleep 0.1
  done
  [ -n "$display" ] || fail "Xvfb did not take clients"
  export DISPLAY=":$display"

  if [ "$wm" = openbox ]; then
    command -v openbox >/dev/null || fail "openbox is missing: scripts/setup.sh test installs it"
    # Its own cache and settings: the user's openbox configuration must not steer a test.
    XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config" \
      setsid timeout --kill-after=5 "$lifetime" openbox --sm-disable \
      </dev/null >"$dir/openbox.log" 2>&1 &
    echo $! >>"$dir/pids"
    # openbox names its check window on the root once it manages the screen.
    local ready=
    for _ in $(seq $ready_ticks); do
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        ready=1
        break
      fi
      kill -0 "$(tail -n1 "$dir/pids")" 2>/dev/null || fail "openbox ended before it managed the screen"
      sleep 0.1
    done
    [ -n "$ready" ] || fail "openbox did not manage the screen"
  fi
  echo "$DISPLAY" >"$dir/display"
  echo "$wm" >"$dir/wm"
  echo "x-session: $DISPLAY, window manager: $wm"
}

case $action in
  start) start "${3:?usage: x-session.sh start DIR none|openbox}" ;;
  stop) stop; echo "x-session: stopped" ;;
  *) echo "usage: x-session.sh start DIR none|openbox | stop DIR" >&2; exit 2 ;;
esac
