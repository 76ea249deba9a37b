#!/usr/bin/env bash
# `make fuzz`: runs the libFuzzer build of orvanne-fuzz-open over one corpus per format
# (AVI, WAV, MIDI), SECONDS split evenly between them unless FORMAT names one. Each corpus is
# seeded with the fixtures of its kind (sorted by content, not name), the hand-made seeds in
# seeds/, and the crashers; fuzz/media.dict gives the chunk tags. Inputs that crash it land
# in BUILD/fuzz-artifacts/; copy each to fuzz/crashers/ (named for what it did), where
# `make test` replays it for good.
#
#   fuzz/run.sh BUILD SECONDS [FORMAT...]
set -euo pipefail
build=${1:?usage: run.sh BUILD SECONDS [avi|wav|midi...]}
seconds=${2:?}
shift 2
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(avi wav midi)
here=$(cd "$(dirname "$0")" && pwd)

kind_of() { # file: avi (or another video container), wav, midi or other, by its first bytes
  case $( (head -c 8 "$1" | tail -c 4; head -c 4 "$1"; tail -c +9 "$1" | head -c 4) | tr -d '\0') in
    jP*|ftyp*) echo avi ;;
    *RIFFAVI*) echo avi ;;
    *RIFFWAVE) echo wav ;;
    *MThd*) echo midi ;;
    *) echo other ;;
  esac
}

bash "$here/../tests/fixtures/make-fixtures.sh" "$build/fixtures"
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-left-behind"
# Inputs whose pipeline the device had to leave behind (a streaming thread that would not stop).
export ORVANNE_FUZZ_LEFT_BEHIND="$build/fuzz-left-behind"
for f in "$build"/fixtures/* "$here"/crashers/* "$here"/seeds/*/*; do
  kind=$(kind_of "$f")
  # The bad-input fixtures that are no format at all go to every corpus.
  if [ "$kind" = other ]; then dirs=(avi wav midi); else dirs=("$kind"); fi
  for d in "${dirs[@]}"; do mkdir -p "$build/fuzz-corpus/$d" && cp -n "$f" "$build/fuzz-corpus/$d/"; done
done

export GST_PLUGIN_FEATURE_RANK=fakeaudiosink:MAX
# GStreamer and Qt are not instrumented, and GLib keeps memory for good on purpose: leaks
# are the job of `make test-asan` and tst_robust_gstleaks, not of the fuzzer.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Undefined behaviour is a finding like a crash: stop there and keep the input.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# A hang is an input without an open result within the device's bounds: 10 s of preroll,
# 3 s to stop the pipeline, and slack for a loaded machine.
each=$((seconds / ${#formats[@]}))
for kind in "${formats[@]}"; do
  echo "== $kind: $each s"
  "$build/fuzz/orvanne-fuzz-open" -max_total_time="$each" -timeout=20 -rss_limit_mb=4096 \
    -detect_leaks=0 -print_final_stats=1 -dict="$here/media.dict" \
    -artifact_prefix="$build/fuzz-artifacts/$kind-" "$build/fuzz-corpus/$kind"
done
echo "Corpora: $build/fuzz-corpus/; crashers, if any: $build/fuzz-artifacts/;"
echo "pipelines left behind, if any: $build/fuzz-left-behind/"
