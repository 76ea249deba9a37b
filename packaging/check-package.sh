#!/usr/bin/env bash
# Checks a built .deb the way a distribution would before taking it, without installing it:
# lintian finds no error and no warning, the package carries its copyright file, changelog
# and manual page, the manual page renders without warnings, the launcher entry and metainfo
# validate, the entry registers the player for AVI, WAV and MIDI, and the control file,
# changelog, metainfo and manual page name one version.
#
#   check-package.sh PACKAGE.deb            (`make package` runs it on what it built)
set -euo pipefail
deb=${1:?usage: check-package.sh PACKAGE.deb}
app_id=org.example.OrvannePlayer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

name=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
echo "$(basename "$deb"): $name $version"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Recommends: $(dpkg-deb -f "$deb" Recommends)"

# Overrides live in packaging/lintian-overrides, each with its reason. lintian exits 1 when
# it finds an error, which the log shows; any other failure means it did not check at all.
if command -v lintian >/dev/null; then
  status=0
  lintian --info --display-info "$deb" >"$work/lintian.log" 2>&1 || status=$?
  cat "$work/lintian.log"
  if [ "$status" -gt 1 ]; then
    fail "lintian did not run to its end (exit status $status)"
  elif grep -E '^[EW]: ' "$work/lintian.log" >/dev/null; then
    fail "lintian reports errors or warnings (above)"
  elif [ "$status" -ne 0 ]; then
    fail "lintian failed (exit status $status) without naming an error"
  fi
else
  fail "lintian is missing (scripts/setup.sh package installs it)"
fi

dpkg-deb -x "$deb" "$work/root"
root=$work/root
for f in usr/bin/orvanne-player usr/share/doc/$name/copyright usr/share/doc/$name/changelog.Debian.gz \
  usr/share/man/man1/orvanne-player.1.gz usr/share/applications/$app_id.desktop \
  usr/share/metainfo/$app_id.metainfo.xml; do
  [ -f "$root/$f" ] || fail "/$f is not in the package"
done

man_page=$root/usr/share/man/man1/orvanne-player.1.gz
if [ -f "$man_page" ]; then
  # man's own checks, as lintian's manual-page check runs them; text on stderr is a finding.
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" \
    >/dev/null 2>"$work/man.err" || fail "man cannot format the manual page"
  [ -s "$work/man.err" ] && fail "man warns about the manual page: $(cat "$work/man.err")"
  # .TH NAME SECTION DATE "orvanne-player VERSION" ...
  man_version=$(zcat "$man_page" | awk '/^\.TH/ {gsub(/"/, ""); print $6; exit}')
  [ "$man_version" = "${version%-*}" ] || fail "manual page says version '$man_version', package ${version%-*}"
fi
changelog_version=$(zcat "$root/usr/share/doc/$name/changelog.Debian.gz" | sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "changelog's latest entry is '$changelog_version', package $version"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
metainfo_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n1)
[ "$metainfo_version" = "${version%-*}" ] || fail "metainfo's latest release is '$metainfo_version', package ${version%-*}"

out=$(desktop-file-validate "$root/usr/share/applications/$app_id.desktop" 2>&1) || true
[ -z "$out" ] || fail "desktop-file-validate: $out"
# The launcher entry registers the player for AVI, WAV and MIDI, as the desktop's cache will.
update-desktop-database "$root/usr/share/applications"
for type in video/x-msvideo audio/x-wav audio/midi; do
  grep -q "^$type=.*$app_id.desktop" "$root/usr/share/applications/mimeinfo.cache" ||
    fail "the launcher entry does not register the player for $type"
done
out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1) || fail "appstreamcli validate: $out"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed check(s)"
  exit 1
fi
echo "package checks passed: lintian clean, copyright, changelog and manual page present, one version ($version)"
