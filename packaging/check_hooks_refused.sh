#!/usr/bin/env bash
# A build with the updater's test hooks must not become a package: cpack refuses it, says why,
# and leaves no .deb.
# Usage: check_hooks_refused.sh <cpack> <build folder> <scratch folder>
set -uo pipefail
cpack="$1" build="$2" scratch="$3"
rm -rf "$scratch"
output=$("$cpack" --config "$build/CPackConfig.cmake" -B "$scratch" 2>&1)
status=$?
failures=0
[ "$status" -ne 0 ] || { echo "FAIL: cpack packaged a build with the test hooks"; failures=1; }
grep -q "TANDREL_UPDATER_TEST_HOOKS" <<<"$output" || { echo "FAIL: cpack did not say why: $output"; failures=1; }
if [ -n "$(find "$scratch" -name '*.deb' 2>/dev/null)" ]; then
  echo "FAIL: a package was left: $(find "$scratch" -name '*.deb')"
  failures=1
fi
[ "$failures" -eq 0 ] && echo "cpack refused the build with the test hooks" && rm -rf "$scratch"
exit "$failures"
