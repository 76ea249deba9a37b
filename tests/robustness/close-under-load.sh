#!/usr/bin/env bash
# Closes the real orvanne-player in each busy state and checks that the process ends by
# itself, with exit status 0, and prints how long that took. A process still running 20 s
# after the close request has hung (ORVANNE_CLOSE_WAIT_MS changes that wait). Runs under its
# own Xvfb; xdotool is the user's hand, xclose is the window manager's close box (a
# WM_DELETE_WINDOW message) and xframe reads which frame the window shows.
#
#   close-under-load.sh PLAYER XCLOSE XFRAME FIXTURES
#
# Exit status 77 (CTest: skipped) when Xvfb or xdotool is missing.
set -uo pipefail

player=${1:?usage: close-under-load.sh PLAYER XCLOSE XFRAME FIXTURES}
xclose=${2:?}
xframe=${3:?}
fixtures=${4:?}
wait_ms=${ORVANNE_CLOSE_WAIT_MS:-20000}

if [ -z "${ORVANNE_UNDER_XVFB:-}" ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  export ORVANNE_UNDER_XVFB=1
  # Its own display number range: other test runs on the machine start from :99.
  exec xvfb-run -a -n $((200 + $$ % 500)) -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

export QT_QPA_PLATFORM=xcb
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
pid=

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -f "$scratch/log" ] && sed 's/^/  player: /' "$scratch/log"
  return 1
}

# The visible top-level windows of the player, newest last.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null; }

# Waits (up to $2 seconds, 20 by default) until the player shows a window named exactly $1;
# prints its id. Gives up at once when the player has ended.
window_named() {
  local name=$1 w
  for _ in $(seq $((${2:-20} * 10))); do
    kill -0 "$pid" 2>/dev/null || return 1
    for w in $(windows); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$name" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Waits until the player shows a window other than its main window; prints its id.
other_window() {
  local main=$1 w
  for _ in $(seq 200); do
    for w in $(windows); do
      [ "$w" != "$main" ] && { echo "$w"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

menubar=24 # the main window's client area starts below its menu bar

# A click at client coordinates of the main window.
click_client() { # window x y
  xdotool mousemove --window "$1" "$2" $(($3 + menubar)) click 1
}

# Waits (up to 20 s) until the main window's picture (160 wide at client 12,100) shows
# frame $1 or a later one.
frame_shown() {
  local frame
  for _ in $(seq 200); do
    frame=$("$xframe" "$main" 12 $((100 + menubar)) 160 2>/dev/null) && [ "$frame" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

start_player() {
  local attempt
  for attempt in 1 2; do
    "$player" >"$scratch/log" 2>&1 &
    pid=$!
    main=$(window_named "Orvanne Multimedia Player") && break
    # Seen on a busy shared machine: the display refuses a connection now and then.
    if [ "$attempt" -eq 1 ] && grep -q "could not connect to display" "$scratch/log"; then
      echo "NOTE: $case: the display refused the player's connection; starting it again"
      wait "$pid" 2>/dev/null
      sleep 1 # a pause before the one retry; nothing is judged by it
      continue
    fi
    fail "$case: the player window never showed"
    return 1
  done
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
}

# Types path into the open dialog that is showing and accepts it.
answer_dialog() { # dialog path
  xdotool windowfocus --sync "$1"
  xdotool key --window "$1" ctrl+a
  xdotool type --window "$1" --delay 5 "$2"
  xdotool key --window "$1" Return 2>/dev/null # the dialog may be gone before xdotool is done with it
}

open_file() { # path; waits until the caption names it
  click_client "$main" 20 28
  dialog=$(other_window "$main") || { fail "$case: the open dialog never showed"; return 1; }
  answer_dialog "$dialog" "$1"
  window_named "Multimedia Player - $(basename "$1")" >/dev/null || { fail "$case: $1 was not opened"; return 1; }
}

# Asks the main window to close as the window manager would, waits for the process to end
# and prints how long that took; only a process that never ends (within wait_ms) fails.
close_and_time() {
  local start end status
  start=$(now_ms)
  "$xclose" "$main" || { fail "$case: could not send the close request"; return 1; }
  while kill -0 "$pid" 2>/dev/null && [ $(($(now_ms) - start)) -lt "$wait_ms" ]; do
    sleep 0.01
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$case: still running $((wait_ms / 1000)) s after the close request"
    return 1
  fi
  wait "$pid"
  status=$?
  end=$(now_ms)
  pid=
  local took=$((end - start))
  if [ "$status" -ne 0 ]; then
    fail "$case: exit status $status"
    return 1
  fi
  if grep -qiE 'AddressSanitizer|runtime error|segmentation|abort|critical' "$scratch/log"; then
    fail "$case: the player reported a fault"
    return 1
  fi
  echo "PASS: $case: exit status 0, ended $took ms after the close request"
}

case="closing while a video plays"
if start_player && open_file "$fixtures/video-audio.avi"; then
  click_client "$main" 62 28 # the bar's play button
  # The open shows frame 1 and stays there; frame 3 comes only while the video plays.
  if frame_shown 3; then
    close_and_time
  else
    fail "$case: the video did not play"
  fi
fi

# While a modal window is up the player window is blocked; its close request still ends
# the program (the class library passes it on: Qt alone would drop it).
case="closing while the open dialog is showing"
if start_player; then
  click_client "$main" 20 28
  if dialog=$(other_window "$main"); then
    close_and_time
  else
    fail "$case: the open dialog never showed"
  fi
fi

case="closing while the About window is showing"
if start_player; then
  xdotool key --window "$main" alt+a
  if about=$(window_named "About "); then
    close_and_time
  else
    fail "$case: the About window never showed"
  fi
fi

# The box follows an open that the device bounds itself (its 10 s preroll wait), so it comes
# unless the player hangs. Under AddressSanitizer on two busy cores it once took over 20 s,
# the old bound here; it shows in 0.1-1 s as a rule. Wait for it while the player runs, up
# to 120 s, and print how long it took, so a slow box is seen and only a missing one fails.
case="closing while the error box of a failed open is showing"
if start_player; then
  click_client "$main" 20 28
  if dialog=$(other_window "$main"); then
    answer_dialog "$dialog" "$fixtures/notmedia.avi"
    asked=$(now_ms)
    if window_named "orvanne-player" 120 >/dev/null; then
      echo "NOTE: $case: the error box showed $(($(now_ms) - asked)) ms after the name was given"
      close_and_time
    else
      fail "$case: the error box never showed"
    fi
  else
    fail "$case: the open dialog never showed"
  fi
fi

case="closing right after an open"
if start_player; then
  click_client "$main" 20 28
  if dialog=$(other_window "$main"); then
    answer_dialog "$dialog" "$fixtures/video.avi"
    # No wait for the open: the close request queues behind it.
    close_and_time
  else
    fail "$case: the open dialog never showed"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all closing cases passed"
