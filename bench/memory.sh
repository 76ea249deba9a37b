#!/usr/bin/env bash
# Where the player's memory goes while it plays a clip: the player driven as in bench/run.sh
# (open dialog, Play), and after SECONDS of playing its /proc/PID/smaps_rollup and its
# /proc/PID/smaps summed by mapping: the heap, anonymous memory, each library, shared memory
# (the X images), the rest by name. With HEAPTRACK=1 the player runs under heaptrack and its
# peak heap consumers are printed too.
# Usage: bench/memory.sh BUILD_DIR CLIP [SECONDS]   (CLIP: a name in BUILD_DIR/bench-clips)
set -euo pipefail

build=$(realpath "${1:?usage: bench/memory.sh BUILD_DIR CLIP [SECONDS]}")
clip=${2:?usage: bench/memory.sh BUILD_DIR CLIP [SECONDS]}
wait_s=${3:-5}
here=$(cd "$(dirname "$0")" && pwd)
player=$build/src/player/orvanne-player
xprobe=$build/bench/orvanne-bench-xprobe
clips=$build/bench-clips
work=$(mktemp -d)
tick=$(getconf CLK_TCK)
log() { printf '%s\n' "$*" >&2; }

bash "$here/make-clips.sh" "$clips"
# shellcheck source=bench/display.sh
source "$here/display.sh"
# shellcheck source=bench/runners.sh
source "$here/runners.sh"

if [ "${HEAPTRACK:-0}" = 1 ]; then
  # The player under heaptrack: the process whose memory is read is heaptrack's child.
  wrapped=$work/player
  printf '#!/bin/sh\nexec heaptrack -o %s/heap "%s" "$@"\n' "$work" "$player" >"$wrapped"
  chmod +x "$wrapped"
  player=$wrapped
  player_wait_ms=120000 player_settle_s=20 # recording every allocation, all is slow
fi

# Sums smaps' Rss and Pss by what is mapped: each file by its name, the heap and the stacks
# as the kernel names them, anonymous mappings together, shared memory (/dev/shm, memfd,
# SysV segments) together.
by_mapping() { # pid
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {
      name = $6
      for (i = 7; i <= NF; i++) name = name " " $i
      if (name == "") name = "[anonymous]"
      else if (name ~ /^\/dev\/shm\/|^\/memfd:|^\/SYSV/) name = "[shared memory: " (name ~ /SYSV/ ? "SysV (X images)" : name) "]"
      else if (name ~ /^\[stack/) name = "[stacks]"
      else if (name ~ /\//) { n = split(name, p, "/"); name = p[n] }
      next
    }
    /^Rss:/ {rss[name] += $2}
    /^Pss:/ {pss[name] += $2}
    END {for (n in rss) if (rss[n] >= 256) printf "%8d %8d  %s\n", rss[n], pss[n], n}
  ' "/proc/$1/smaps" | sort -rn
}

# The anonymous mappings of 1 MiB and more, by resident size in MiB: frames show as runs of
# one size (a 2160p BGRx frame is 31.6 MiB, its I420 picture 11.9 MiB).
anonymous_sizes() { # pid
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / {anon = NF < 6; next}
    /^Rss:/ && anon && $2 >= 1024 {n[sprintf("%.1f", $2 / 1024)]++}
    END {for (s in n) printf "%8s MiB x %d\n", s, n[s]}
  ' "/proc/$1/smaps" | sort -rn
}

start_player_with "$clip"
# Under heaptrack the player is a descendant of the process started.
target=$(ps -e -o pid=,ppid=,comm= | awk -v root="$pid" '
  {parent[$1] = $2; name[$1] = $3}
  END {for (p in name) if (name[p] == "orvanne-player") for (q = p; q in parent; q = parent[q]) if (q == root) {print p; exit}}')
log "memory: before Play"
{
  echo "## $clip"
  echo
  echo "Opened, before Play: $(awk '/^Rss:/ {print $2}' "/proc/$target/smaps_rollup") KiB resident"
} >"$work/report"
xdotool mousemove --window "$win" 61 $((bar + 12)) click 1
sleep "$wait_s"
c0=$(cpu_ticks "$target")
sleep 2
{
  echo "After $wait_s s of playing (CPU $(seconds $(($(cpu_ticks "$target") - c0))) s in the 2 s after):"
  echo
  echo '```'
  echo "\$ cat /proc/PID/smaps_rollup"
  sed 1d "/proc/$target/smaps_rollup"
  echo
  echo "\$ /proc/PID/smaps by mapping, KiB (Rss, Pss; 256 KiB and over)"
  echo "     Rss      Pss  mapping"
  by_mapping "$target"
  echo
  echo "\$ anonymous mappings of 1 MiB and more, by resident size"
  anonymous_sizes "$target"
  echo '```'
  echo "Threads: $(ls "/proc/$target/task" | wc -l)"
} >>"$work/report"
xwininfo -id "$win" 2>/dev/null | awk '/Width|Height/ {printf "Window %s\n", $0}' >>"$work/report" || true
# The player first, so that heaptrack, its parent, sees it end and writes its record.
kill "$target"
stop_player
if [ "${HEAPTRACK:-0}" = 1 ]; then
  # The record is kept for heaptrack_print or heaptrack_gui; here, the first three frames
  # of each of the largest consumers at the peak.
  record=$build/bench-heaptrack-${clip%.*}.zst
  wait_for=50
  while [ ! -s "$work/heap.zst" ] && [ $((wait_for -= 1)) -gt 0 ]; do sleep 0.2; done
  cp "$work/heap.zst" "$record"
  {
    echo
    echo "\$ heaptrack_print --print-peaks 1 --peak-limit 8 $record (condensed)"
    heaptrack_print --print-peaks 1 --print-allocators 0 --print-leaks 0 --print-temporary 0 \
      --print-histogram '' --peak-limit 8 --sub-peak-limit 6 "$record" 2>/dev/null |
      awk '/consumed over/ {print; left = 3; next}
        left && !/^ *in / && !/^ *0x/ {print; left--}
        /^peak heap|^peak RSS/ {print}'
  } >>"$work/report"
fi
cat "$work/report"
