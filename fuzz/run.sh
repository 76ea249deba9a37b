#!/usr/bin/env bash
# `make fuzz`: runs the libFuzzer build of orvanne-fuzz-open for a fixed time over a corpus
# seeded with the fixtures. Inputs that crash it land in BUILD/fuzz-artifacts/; copy each
# to fuzz/crashers/ (named for what it did), where `make test` replays it for good.
#
#   fuzz/run.sh BUILD SECONDS
set -euo pipefail
build=${1:?usage: run.sh BUILD SECONDS}
seconds=${2:?}
here=$(cd "$(dirname "$0")" && pwd)

bash "$here/../tests/fixtures/make-fixtures.sh" "$build/fixtures"
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts"
cp -n "$build"/fixtures/* "$build/fuzz-corpus/"
cp -n "$here"/crashers/* "$build/fuzz-corpus/"

export GST_PLUGIN_FEATURE_RANK=fakeaudiosink:MAX
# GStreamer and Qt are not instrumented, and GLib keeps memory for good on purpose: leaks
# are the job of `make test-asan` and tst_robust_gstleaks, not of the fuzzer.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
"$build/fuzz/orvanne-fuzz-open" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
  -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/" \
  "$build/fuzz-corpus"
echo "Corpus: $build/fuzz-corpus; crashers, if any: $build/fuzz-artifacts/"
