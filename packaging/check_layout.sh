#!/usr/bin/env bash
# Checks what an installation of each package lands where: the programs, the helpers tandrel
# looks for in libexec/velmora, the install helper's polkit action, the desktop file (desktop-file-validate), the metainfo
# (appstreamcli validate, never fetching), the icon, the man pages and the documentation Debian
# wants. Either installs each component of a build into a temporary folder (the test suite), or
# extracts the three .deb packages made of those components (scripts/package.sh).
# Usage: check_layout.sh <AppStream id> <scratch folder> install <build folder>
#        check_layout.sh <AppStream id> <scratch folder> debs <folder with the .deb files>
set -uo pipefail
app_id="$1" scratch="$2" mode="$3" source="$4"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$scratch" "$scratch".*.log
for entry in tandrel:tandrel cli:tandrel-cli sim:nas-sim; do
  component="${entry%%:*}" package="${entry##*:}"
  if [ "$mode" = install ]; then
    cmake --install "$source" --prefix "$scratch/$component/usr" --component "$component" \
      >"$scratch.$component.log" 2>&1 || { cat "$scratch.$component.log"; fail "install $component"; }
  else
    debs=("$source/${package}_"*.deb)
    [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { fail "not one ${package}_*.deb"; continue; }
    mkdir -p "$scratch/$component"
    dpkg-deb -x "${debs[0]}" "$scratch/$component" || fail "dpkg-deb -x ${debs[0]}"
  fi
done

# expect <component> <type: x (executable), f (file)> <path below usr/>
expect() {
  local path="$scratch/$1/usr/$3"
  case "$2" in
    x) [ -f "$path" ] && [ -x "$path" ] || fail "$1: no executable usr/$3" ;;
    f) [ -s "$path" ] || fail "$1: no file usr/$3" ;;
  esac
}
while read -r component type path; do
  [ -n "$component" ] && expect "$component" "$type" "$path"
done <<LAYOUT
tandrel x bin/tandrel
tandrel x libexec/velmora/harborlink
tandrel x libexec/velmora/skyren
tandrel x libexec/velmora/skyren-install
tandrel f share/polkit-1/actions/$app_id.install-update.policy
tandrel f share/applications/tandrel.desktop
tandrel f share/icons/hicolor/scalable/apps/tandrel.svg
tandrel f share/metainfo/$app_id.metainfo.xml
tandrel f share/man/man1/tandrel.1.gz
tandrel f share/man/man1/harborlink.1.gz
tandrel f share/doc/tandrel/copyright
tandrel f share/doc/tandrel/changelog.gz
cli x bin/tandrel-cli
cli f share/man/man1/tandrel-cli.1.gz
cli f share/doc/tandrel-cli/copyright
cli f share/doc/tandrel-cli/changelog.gz
sim x bin/nas-sim
sim f share/man/man1/nas-sim.1.gz
sim f share/doc/nas-sim/copyright
sim f share/doc/nas-sim/changelog.gz
LAYOUT

# Nothing else: a file in no component, or in the wrong one, would go into no package or two.
expected_count=20
actual_count=$(find "$scratch"/*/usr -type f | wc -l)
[ "$actual_count" -eq "$expected_count" ] ||
  fail "$actual_count files installed, $expected_count expected: $(find "$scratch" -type f)"

desktop="$scratch/tandrel/usr/share/applications/tandrel.desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  grep -q '^MimeType=.*application/x-bittorrent;' "$desktop" || fail "no .torrent MimeType"
  grep -q '^MimeType=.*x-scheme-handler/magnet;' "$desktop" || fail "no magnet MimeType"
  grep -q '^Exec=tandrel %[uU]$' "$desktop" || fail "Exec does not pass the file or link"
fi
metainfo="$scratch/tandrel/usr/share/metainfo/$app_id.metainfo.xml"
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
fi

# The install helper runs as root only through its polkit action: pkexec matches the action by
# the helper's installed path and asks for the administrator's password each time. Never setuid.
policy="$scratch/tandrel/usr/share/polkit-1/actions/$app_id.install-update.policy"
if [ -f "$policy" ]; then
  grep -q "<action id=\"$app_id.install-update\">" "$policy" || fail "policy: no action id"
  grep -q '"org.freedesktop.policykit.exec.path">/usr/libexec/velmora/skyren-install<' "$policy" ||
    fail "policy: exec.path is not the helper's installed path"
  grep -q '<allow_active>auth_admin</allow_active>' "$policy" ||
    fail "policy: the active session must ask for the administrator's password each time"
  ! grep -q '<allow_\(any\|inactive\)>[^n]' "$policy" || fail "policy: allows more than the active session"
fi
helper="$scratch/tandrel/usr/libexec/velmora/skyren-install"
[ -f "$helper" ] && [ -u "$helper" ] && fail "skyren-install is setuid"

# The generated man pages must carry the options --help lists.
for page in tandrel-cli:cli nas-sim:sim; do
  program="${page%%:*}" component="${page##*:}"
  man_file="$scratch/$component/usr/share/man/man1/$program.1.gz"
  [ -f "$man_file" ] || continue
  man_text=$(zcat "$man_file" | sed 's/\\-/-/g')
  help_text=$("$scratch/$component/usr/bin/$program" --help 2>&1)
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help_text" | sort -u); do
    grep -q -- "$option" <<<"$man_text" || fail "$program.1 does not mention $option"
  done
done

[ "$failures" -eq 0 ] && echo "layout: every file in place" && rm -rf "$scratch" "$scratch".*.log
exit "$((failures > 0))"
