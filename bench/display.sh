# shellcheck shell=bash disable=SC2154 # the variables are the sourcing script's
# The display and environment the bench's programs run in; sourced by bench/run.sh and
# bench/memory.sh, with their $work folder (removed at the end) and log function. Sets
# DISPLAY, xvfb_pid, children (the processes to end at the exit) and peer_home.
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
