#!/usr/bin/env bash
# `make fuzz`: runs the libFuzzer build of orvanne-fuzz-open over one corpus per container
# family the launcher claims, SECONDS split evenly between them unless FORMATs name some.
# AVI, WAV and MIDI are seeded with the fixtures of their kind (sorted by content, not name)
# and the hand-made seeds in seeds/; the others with small files make-seeds.sh generates;
# every corpus with the crashers of its kind. Each family has its dictionary of box, chunk
# or element ids (media.dict for AVI, WAV and MIDI; dict/ for the others). Inputs that crash
# it land in BUILD/fuzz-artifacts/; copy each to fuzz/crashers/ (named for what it did),
# where `make test` replays it for good.
#
#   fuzz/run.sh BUILD SECONDS [FORMAT...]   FORMAT: avi wav midi mp4 mov mkv webm ogg flac mp3 aiff
#
# Each family runs in libFuzzer's fork mode: its inputs go to child processes that each
# live for one short job, so a campaign's memory stays that of a child however long it
# runs (one process grew to 1.9 GB in 20 minutes of WAV inputs; see README.md).
# FUZZ_JOBS=N runs N children a family at once (1).
set -euo pipefail
build=${1:?usage: run.sh BUILD SECONDS [FORMAT...]}
seconds=${2:?}
shift 2
formats=("$@")
all=(avi wav midi mp4 mov mkv webm ogg flac mp3 aiff)
[ ${#formats[@]} -gt 0 ] || formats=("${all[@]}")
here=$(cd "$(dirname "$0")" && pwd)

declare -A dicts=([avi]=media.dict [wav]=media.dict [midi]=media.dict [mp4]=dict/isobmff.dict
  [mov]=dict/isobmff.dict [mkv]=dict/ebml.dict [webm]=dict/ebml.dict [ogg]=dict/ogg.dict
  [flac]=dict/flac.dict [mp3]=dict/mp3.dict [aiff]=dict/aiff.dict)
for kind in "${formats[@]}"; do
  [ -n "${dicts[$kind]+set}" ] || { echo "run.sh: no format '$kind' (formats: ${all[*]})" >&2; exit 2; }
done

kind_of() { # file: a family, by its first bytes and then its name, or other
  case $( (head -c 8 "$1" | tail -c 4; head -c 4 "$1"; tail -c +9 "$1" | head -c 4) | tr -d '\0') in
    jP*|ftyp*) case $1 in *.mp4|*.m4a) echo mp4 ;; *.mov) echo mov ;; *) echo avi ;; esac ;;
    *RIFFAVI*) echo avi ;;
    *RIFFWAVE) echo wav ;;
    *MThd*) echo midi ;;
    *FORMAIF*) echo aiff ;;
    *fLaC*) echo flac ;;
    *OggS*) echo ogg ;;
    *ID3*) echo mp3 ;;
    *) case $1 in
         *.mkv|*.mka) echo mkv ;;
         *.webm) echo webm ;;
         *.mov) echo mov ;;
         *.mp3) echo mp3 ;;
         *) echo other ;;
       esac ;;
  esac
}

bash "$here/../tests/fixtures/make-fixtures.sh" "$build/fixtures"
bash "$here/make-seeds.sh" "$build/fuzz-seeds" 2> >(grep -v 'Sticky event misordering' >&2)
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-left-behind"
# Inputs whose pipeline the device had to leave behind (a streaming thread that would not stop).
export ORVANNE_FUZZ_LEFT_BEHIND="$build/fuzz-left-behind"
for f in "$build"/fixtures/* "$here"/crashers/* "$here"/seeds/*/*; do
  kind=$(kind_of "$f")
  # The bad-input fixtures that are no format at all go to every corpus.
  if [ "$kind" = other ]; then dirs=("${all[@]}"); else dirs=("$kind"); fi
  for d in "${dirs[@]}"; do mkdir -p "$build/fuzz-corpus/$d" && cp -n "$f" "$build/fuzz-corpus/$d/"; done
done
for kind in "${all[@]}"; do
  [ -d "$build/fuzz-seeds/$kind" ] || continue
  mkdir -p "$build/fuzz-corpus/$kind" && cp -n "$build/fuzz-seeds/$kind"/* "$build/fuzz-corpus/$kind/"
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
jobs=${FUZZ_JOBS:-1}
for kind in "${formats[@]}"; do
  echo "== $kind: $each s, $jobs processes"
  "$build/fuzz/orvanne-fuzz-open" -fork="$jobs" -max_total_time="$each" -timeout=20 -rss_limit_mb=4096 \
    -detect_leaks=0 -print_final_stats=1 -dict="$here/${dicts[$kind]}" \
    -artifact_prefix="$build/fuzz-artifacts/$kind-" "$build/fuzz-corpus/$kind"
done
echo "Corpora: $build/fuzz-corpus/; crashers, if any: $build/fuzz-artifacts/;"
echo "pipelines left behind, if any: $build/fuzz-left-behind/"
