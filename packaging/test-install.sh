#!/usr/bin/env bash
# Installs the player's Debian package into this machine, checks what it put where, starts the
# installed program on a virtual display until its window shows, and removes the package again.
#
#   test-install.sh PACKAGE.deb   test that package
#   test-install.sh BUILD_DIR     build the package from BUILD_DIR with cpack first (used by CTest)
#
# Needs root (CI's throwaway machine): exits 77, which CTest reports as skipped, otherwise.
set -euo pipefail

app_id=org.example.OrvannePlayer
title="Orvanne Multimedia Player"
window_wait_s=30

# Runs inside xvfb-run: start the installed program, wait for its window, then end it.
if [ "${1:-}" = --window-check ]; then
  # The test environment may force Qt's offscreen platform; this check needs the real X11 one.
  env -u QT_QPA_PLATFORM /usr/bin/orvanne-player &
  pid=$!
  wid=
  for ((i = 0; i < window_wait_s * 5; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && rc=0 || rc=$?
      echo "FAIL: /usr/bin/orvanne-player exited with status $rc before its window appeared"
      exit 1
    fi
    wid=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.2
  done
  if [ -z "$wid" ]; then
    echo "FAIL: no visible window named \"$title\" within ${window_wait_s} s"
    xwininfo -root -tree | grep -v 'has no name' | head -n 40 || true
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  echo "window \"$title\" is shown: $(xwininfo -id "$wid" | awk '/-geometry/ {print $2}')"
  if [ -n "${ORVANNE_INSTALL_SCREENSHOT:-}" ]; then
    import -window root "$ORVANNE_INSTALL_SCREENSHOT" && echo "screenshot: $ORVANNE_INSTALL_SCREENSHOT"
  fi
  kill -TERM "$pid"
  wait "$pid" || true
  exit 0
fi

started=$SECONDS
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing the package into the system needs root (CI runs this as root)"
  exit 77
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 PACKAGE.deb | BUILD_DIR" >&2
  exit 2
fi

work=$(mktemp -d)
pkg=
cleanup() {
  if [ -n "$pkg" ] && dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -qv 'not-installed'; then
    echo "removing $pkg"
    if DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 "$pkg" >/dev/null; then
      rm -f "$marker"
    else
      echo "WARNING: could not remove $pkg; remove it with: apt-get purge $pkg"
    fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Two builds of this project on one machine must not install and remove the package in each
# other's middle.
exec 9>/tmp/orvanne-package-install.lock
flock -w 300 9 || { echo "FAIL: another package install test holds /tmp/orvanne-package-install.lock"; exit 1; }

# Names the package while this test has it installed. A run killed before its clean-up (a
# CTest time-out kills outright) leaves both behind; the next run removes that package first
# rather than mistake it for one somebody installed.
marker=/var/tmp/orvanne-package-install.installed
if [ -s "$marker" ]; then
  left=$(cat "$marker")
  if dpkg-query -W -f='${Status}' "$left" 2>/dev/null | grep -qv 'not-installed'; then
    echo "removing $left, left installed by an earlier run of this test that was killed"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 "$left" >/dev/null ||
      { echo "FAIL: could not remove $left; remove it with: apt-get purge $left"; exit 1; }
  fi
  rm -f "$marker"
fi

if [ -d "$1" ]; then
  echo "building the package from $1"
  cpack -G DEB --config "$1/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
  deb=$(find "$work" -maxdepth 1 -name '*.deb' | head -n1)
else
  deb=$(realpath "$1")
fi
[ -f "$deb" ] || { echo "FAIL: no package at '$deb'"; exit 1; }

name=$(dpkg-deb -f "$deb" Package)
echo "package: $(basename "$deb")"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed'; then
  echo "SKIP: $name is already installed on this machine; this test leaves installed packages alone"
  exit 77
fi

# The test installs only the package itself: anything else it would pull in is a missing set-up step.
# (apt's simulation lists the local file under its package name, so drop that line.)
extra=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1 | awk '/^Inst / {print $2}' | grep -vx "$name" || true)
if [ -n "$extra" ]; then
  echo "FAIL: installing $name would also install: $(echo $extra); run scripts/setup.sh first"
  exit 1
fi

pkg=$name
echo "$name" >"$marker"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; echo "FAIL: apt-get install $deb"; exit 1; }
echo "installed $name $(dpkg-query -W -f='${Version}' "$name")"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What the package owns, where the desktop and AppStream tools, man and a packager look for it.
[ -x /usr/bin/orvanne-player ] || fail "/usr/bin/orvanne-player missing or not executable"
desktop=/usr/share/applications/$app_id.desktop
metainfo=/usr/share/metainfo/$app_id.metainfo.xml
doc=/usr/share/doc/$name
for f in "$desktop" "$metainfo" /usr/share/icons/hicolor/scalable/apps/$app_id.svg \
  /usr/share/man/man1/orvanne-player.1.gz "$doc/copyright" "$doc/changelog.Debian.gz"; do
  [ -f "$f" ] || fail "$f missing"
done
# The sizes the build rendered (CTest passes them); a package given by name has them all.
for size in ${ORVANNE_ICON_SIZES:-16 24 32 48 64 128 256}; do
  png=/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  if [ -f "$png" ]; then
    # PNG header: width and height are big-endian 32-bit words at offsets 16 and 20.
    read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}"
  else
    fail "$png missing"
  fi
done
if [ -f "$desktop" ]; then
  out=$(desktop-file-validate "$desktop" 2>&1) || true
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  exec_cmd=$(sed -n 's/^Exec=//p' "$desktop")
  [ "$(command -v "${exec_cmd%% *}")" = /usr/bin/orvanne-player ] || fail "Exec=$exec_cmd does not start /usr/bin/orvanne-player"
  # desktop-file-utils' trigger has rebuilt the cache the file managers' "Open With" reads.
  if command -v update-desktop-database >/dev/null; then
    for type in video/x-msvideo audio/x-wav audio/midi; do
      grep -q "^$type=.*$app_id.desktop" /usr/share/applications/mimeinfo.cache ||
        fail "/usr/share/applications/mimeinfo.cache does not offer the player for $type"
    done
  fi
fi
if [ -f "$metainfo" ]; then
  out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
fi
missing_libs=$(ldd /usr/bin/orvanne-player | grep 'not found' || true)
[ -z "$missing_libs" ] || fail "unresolved libraries: $missing_libs"

# The installed program starts and shows its window.
xvfb-run -a -s '-screen 0 1024x768x24' bash "$0" --window-check || fail "the installed program did not show its window"

cleanup
pkg=
if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -qv 'not-installed'; then
  fail "$name is still installed after removal"
fi
[ ! -e /usr/bin/orvanne-player ] || fail "/usr/bin/orvanne-player left behind after removal"

echo "package install test: $((SECONDS - started)) s"
if [ "$failures" -ne 0 ]; then
  echo "$failures failed check(s)"
  exit 1
fi
echo "package installs, starts and removes cleanly"
