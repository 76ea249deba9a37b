#!/usr/bin/env bash
# playbin against a pipeline built by hand (bench/pipelines.cpp), without Qt, on the
# benchmark's video clips: open to preroll and the CPU of playing to the end, interleaved,
# medians printed as a Markdown table.
#
#   bench/compare-pipelines.sh BUILD     (after `make bench BUILD=BUILD` built the tools)
#
# PIPELINE_REPS playbacks (default 3) and PIPELINE_OPEN_REPS prerolls (default 7) per case.
set -euo pipefail
build=$(realpath "${1:?usage: bench/compare-pipelines.sh BUILD}")
tool=$build/bench/orvanne-bench-pipelines
clips=$build/bench-clips
reps=${PIPELINE_REPS:-3}
open_reps=${PIPELINE_OPEN_REPS:-7}
kinds=(playbin own own2)
bash "$(dirname "$0")/make-clips.sh" "$clips"
export GST_PLUGIN_FEATURE_RANK=fakeaudiosink:MAX
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# Each pipeline in turn, in a rotating order, for the rounds asked: appends
# "LABEL KIND CLIP figures" to the raw list.
interleave() { # label mode clip rounds
  local round i kind
  for round in $(seq "$4"); do
    for i in 0 1 2; do
      kind=${kinds[$(((i + round) % 3))]}
      echo "$1 $kind $3 $("$tool" "$kind" "$2" "$clips/$3")" >>"$raw"
    done
  done
}

for clip in clip-720p.avi clip-480p.avi; do
  interleave open preroll "$clip" "$open_reps"
  interleave play play "$clip" "$reps"
done

echo "| clip | pipeline | open to preroll, ms | playing CPU s | wall s | frames received |"
echo "|---|---|---|---|---|---|"
for clip in clip-720p.avi clip-480p.avi; do
  for kind in "${kinds[@]}"; do
    open=$(awk -v k="$kind" -v c="$clip" '$1 == "open" && $2 == k && $3 == c {print $4}' "$raw" | median)
    cpu=$(awk -v k="$kind" -v c="$clip" '$1 == "play" && $2 == k && $3 == c {print $4}' "$raw" | median)
    wall=$(awk -v k="$kind" -v c="$clip" '$1 == "play" && $2 == k && $3 == c {print $5}' "$raw" | median)
    frames=$(awk -v k="$kind" -v c="$clip" '$1 == "play" && $2 == k && $3 == c {print $6}' "$raw" | median)
    echo "| $clip | $kind | $open | $cpu | $wall | $frames |"
  done
done
echo
echo "Raw: $(tr '\n' ';' <"$raw")"
