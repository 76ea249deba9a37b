#!/usr/bin/env bash
# The player's picture path (FrameSink -> Qt paint -> backing store -> X) against ximagesink
# drawing into a native child window, and the 2160p picture painted into a window of its
# full size (mostly off the 1600 x 1000 screen) against one cut to 1920 x 1080
# (bench/direct-path.cpp). Interleaved, medians and ranges printed as a Markdown table.
#
#   taskset -c CPUS bench/direct-path.sh BUILD     (Xvfb and the program inherit the CPUs)
#
# DIRECT_REPS rounds (default 5). The raw lines follow the table.
set -euo pipefail
build=$(realpath "${1:?usage: bench/direct-path.sh BUILD}")
here=$(cd "$(dirname "$0")" && pwd)
tool=$build/bench/orvanne-bench-direct-path
clips=$build/bench-clips
reps=${DIRECT_REPS:-5}
work=$(mktemp -d)
log() { printf '%s\n' "$*" >&2; }
# shellcheck source=bench/display.sh
source "$here/display.sh"

# "group sink clip [window]": the cases of a group are interleaved with each other.
cases=(
  "480p qt clip-480p.avi"
  "480p ximagesink clip-480p.avi"
  "720p qt clip-720p.avi"
  "720p ximagesink clip-720p.avi"
  "2160p qt clip-2160p.mp4"
  "2160p qt clip-2160p.mp4 1920x1080"
)
raw=$work/raw
: >"$raw"

if (cd "$clips" && "$tool" xvimagesink clip-480p.avi) >/dev/null 2>"$work/xv.err"; then
  cases+=("480p xvimagesink clip-480p.avi")
else
  log "direct-path: no xvimagesink here: $(grep -v QStandardPaths "$work/xv.err" | tail -1)"
fi

for group in 480p 720p 2160p; do
  mine=()
  for c in "${cases[@]}"; do [ "${c%% *}" = "$group" ] && mine+=("$c"); done
  n=${#mine[@]}
  for round in $(seq "$reps"); do
    for i in $(seq 0 $((n - 1))); do
      read -r _ sink clip window <<<"${mine[$(((i + round) % n))]}"
      log "direct-path: round $round, $sink, $clip ${window:-}"
      # shellcheck disable=SC2086 # no window: no argument
      line=$(cd "$clips" && "$tool" "$sink" "$clip" ${window:-} 2>>"$work/err") || {
        log "direct-path: $sink on $clip failed: $(tail -1 "$work/err")"
        continue
      }
      echo "$group $clip $line" >>"$raw"
    done
  done
done

# Median and range of a column over the lines of a case.
stats() { # column (1-based, of the raw line)
  awk -v c="$1" '{print $c}' | sort -g | awk '{v[NR] = $1} END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%g (%g-%g)", m, v[1], v[NR]}'
}
# Raw line: group clip sink picture window cpu qt x wall rendered dropped painted painted_px
echo "| clip | sink | window | process CPU s | Qt thread s | X server s | process + X s | frames rendered | dropped | runs |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for key in $(awk '{print $2 "/" $3 "/" $5}' "$raw" | awk '!seen[$0]++'); do
  IFS=/ read -r clip sink window <<<"$key"
  rows=$(awk -v c="$clip" -v s="$sink" -v w="$window" '$2 == c && $3 == s && $5 == w' "$raw")
  sum=$(awk '{print $1, $2, $3, $4, $5, $6 + $8}' <<<"$rows")
  echo "| $clip | $sink | $window | $(stats 6 <<<"$rows") | $(stats 7 <<<"$rows") | $(stats 8 <<<"$rows") \
| $(stats 6 <<<"$sum") | $(stats 10 <<<"$rows") | $(stats 11 <<<"$rows") | $(wc -l <<<"$rows") |"
done
echo
echo "Raw (group clip sink picture window cpu qt x wall rendered dropped painted painted_px):"
sed 's/^/    /' "$raw"
