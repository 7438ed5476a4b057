#!/usr/bin/env bash
# Builds the Debian packages (tandrel, tandrel-cli, nas-sim) and checks them: the layout of each
# extracted package, and no lintian errors. The packages land in build/<preset>/packages/.
# Usage: scripts/package.sh [preset]
#   package (the default): a release build without tests or the updater's test hooks
# A preset whose build has the updater's test hooks (any with the tests) is refused by cpack.
# Installs the Debian packages first unless TANDREL_SKIP_INSTALL=1.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-package}"
if [ "${TANDREL_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
bash scripts/build.sh "$preset"
build="build/$preset"
out="$build/packages"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$build/cpack.log" ||
  { cat "$build/cpack.log"; exit 1; }
rm -rf "$out/_CPack_Packages"

app_id=$(sed -n 's/^TANDREL_APP_ID:STRING=//p' "$build/CMakeCache.txt")
bash packaging/check_layout.sh "$app_id" "$build/packages-layout" debs "$out"
# Errors fail; warnings are printed for the reader.
lintian --fail-on error "$out"/*.deb
for deb in "$out"/*.deb; do
  echo "$deb: $(dpkg-deb -f "$deb" Depends)"
done
echo "Install with: sudo apt install ./$out/tandrel_*.deb"
