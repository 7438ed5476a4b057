#!/usr/bin/env bash
# Whole-program figures of tandrel against a simulated NAS of 10,000 tasks whose speeds and
# percents all change: the time until the full list is shown, the CPU seconds per minute spent
# polling and showing it, and the resident size. Needs a built tree (scripts/build.sh default).
#   bench/program/measure-tandrel.sh [polls] [tasks]
set -euo pipefail
cd "$(dirname "$0")/../.."
polls=${1:-20}
tasks=${2:-10000}
bin=build/default

work=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$bin/sim/nas-sim" --http-port 0 --no-https --user bench:bench-password --tasks "$tasks" \
  --tasks-moving --ports-file "$work/ports" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -s "$work/ports" ] && break; sleep 0.1; done
http_port=$(sed -n 's/^http=//p' "$work/ports")

export VELMORA_REGISTRY="$work/registry.db"
export VELMORA_RUNTIME_DIR="$work/run"
export VELMORA_DISCOVERY=off
mkdir -m 700 "$VELMORA_RUNTIME_DIR"
TANDREL_PASSWORD=bench-password "$bin/tools/tandrel-cli/tandrel-cli" \
  --nas "http://127.0.0.1:$http_port" --user bench nas add >/dev/null

echo "tandrel against nas-sim: $tasks moving tasks, $polls polls after the full list"
QT_QPA_PLATFORM=offscreen TANDREL_MESSAGES=stderr TANDREL_BENCH_POLLS="$polls" \
  TANDREL_BENCH_ROWS="$tasks" "$bin/ui/app/tandrel" | tee "$work/figures"
echo "goals: first full list within 1.9 s, at most 0.54 CPU-seconds per minute, under 136 MB"
