#!/usr/bin/env bash
# Configures BUILD once, and again only when a command needs a cache setting it lacks:
# `make run` asks for a plain build, `make test` and `make package` add the icons, `make
# bench` the benchmark's tools. Settings are only ever added, so the commands share a build.
#
#   scripts/configure.sh BUILD [NAME=VALUE...]      e.g. ORVANNE_ICONS=ON
set -euo pipefail
build=${1:?usage: configure.sh BUILD [NAME=VALUE...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)

args=()
stale=0
[ -f "$build/CMakeCache.txt" ] ||
  { stale=1; args+=(-G "${GENERATOR:-Ninja}" -DCMAKE_BUILD_TYPE=RelWithDebInfo); }
# A compiler cache where one is installed (setup.sh test brings it): the Makefile makes its
# entries independent of the checkout's folder, so clones share them.
if [ ! -f "$build/CMakeCache.txt" ] && command -v ccache >/dev/null; then
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Written at the end of a generate step: missing after a configure that failed.
[ -f "$build/CMakeFiles/TargetDirectories.txt" ] || stale=1
for setting in "$@"; do
  # Cache lines read NAME:TYPE=VALUE.
  grep -qx "${setting%%=*}:[A-Z]*=${setting#*=}" "$build/CMakeCache.txt" 2>/dev/null || stale=1
done
[ "$stale" -eq 0 ] && exit 0

for setting in "$@"; do args+=("-D$setting"); done
exec cmake -S "$root" -B "$build" "${args[@]}"
