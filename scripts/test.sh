#!/usr/bin/env bash
# Installs the Debian packages (unless TANDREL_SKIP_INSTALL=1), builds a preset and runs its tests.
# Usage: scripts/test.sh [preset]   (presets: default, asan, tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
if [ "${TANDREL_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
bash scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
