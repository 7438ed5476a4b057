#!/usr/bin/env bash
# Whole-program figures of tandrel against simulated NASes: the time until the full list is
# shown, the CPU seconds per minute spent polling and showing it, the UI thread's busy share and
# the resident size. Needs a built tree (scripts/build.sh default).
#   bench/program/measure-tandrel.sh [case] [polls]
# Cases (default: moving):
#   moving   one NAS, 10,000 tasks whose speeds and percents all change
#   idle     one NAS, 10,000 tasks, none changing
#   floor    one NAS, 10 tasks, none changing
#   three    three NASes of 10,000 moving tasks each
#   mixed    one NAS, 10,000 tasks of nas-sim's default mix (a few download or seed)
# TANDREL_BENCH_SPEED_TAB=1 turns every page's details to the Speed tab (its drawing cost).
#   all      each of the above in turn
# The old form "measure-tandrel.sh POLLS [TASKS]" runs the moving case.
set -euo pipefail
cd "$(dirname "$0")/../.."
# TANDREL_BIN: the build to measure; TANDREL_SIM_BIN: the build whose nas-sim serves it.
bin=${TANDREL_BIN:-build/default}
sim_bin=${TANDREL_SIM_BIN:-$bin}

run_case() {
  local name=$1 nases=$2 tasks=$3 motion=$4 polls=$5
  local work sim_pids=() port
  work=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "kill ${sim_pids[*]:-} 2>/dev/null || true; rm -rf '$work'" RETURN
  export VELMORA_REGISTRY="$work/registry.db"
  export VELMORA_RUNTIME_DIR="$work/run"
  export VELMORA_DISCOVERY=off
  mkdir -m 700 "$VELMORA_RUNTIME_DIR"
  for n in $(seq "$nases"); do
    "$sim_bin/sim/nas-sim" --http-port 0 --no-https --user bench:bench-password --tasks "$tasks" \
      ${motion:+"$motion"} --ports-file "$work/ports$n" >"$work/sim$n.log" 2>&1 &
    sim_pids+=($!)
    for _ in $(seq 100); do [ -s "$work/ports$n" ] && break; sleep 0.1; done
    port=$(sed -n 's/^http=//p' "$work/ports$n")
    TANDREL_PASSWORD=bench-password "$bin/tools/tandrel-cli/tandrel-cli" \
      --nas "http://127.0.0.1:$port" --user bench nas add >/dev/null
  done
  echo "case $name: $nases NAS x $tasks tasks (${motion:-mixed}), $polls polls after the full list"
  QT_QPA_PLATFORM=offscreen TANDREL_MESSAGES=stderr TANDREL_BENCH_POLLS="$polls" \
    TANDREL_BENCH_ROWS="$tasks" "$bin/ui/app/tandrel"
  kill "${sim_pids[@]}" 2>/dev/null || true
  wait "${sim_pids[@]}" 2>/dev/null || true
}

which=${1:-moving}
if [[ "$which" =~ ^[0-9]+$ ]]; then
  run_case moving 1 "${2:-10000}" --tasks-moving "$which"
  exit 0
fi
polls=${2:-20}
run_named() {
  case "$1" in
    moving) run_case moving 1 10000 --tasks-moving "$polls" ;;
    idle) run_case idle 1 10000 --tasks-still "$polls" ;;
    floor) run_case floor 1 10 --tasks-still "$polls" ;;
    three) run_case three 3 10000 --tasks-moving "$((polls * 3))" ;;
    mixed) run_case mixed 1 10000 "" "$polls" ;;
    *)
      echo "unknown case '$1' (mixed, idle, moving, floor, three, all)" >&2
      exit 2
      ;;
  esac
}
if [ "$which" = all ]; then
  for c in mixed idle moving floor three; do run_named "$c"; done
else
  run_named "$which"
fi
echo "goals (CPU-seconds per minute): mixed 0.14, idle 0.10, moving 0.25, floor 0.04, three 0.75;"
echo "       one NAS of 10,000 tasks: first full list within 0.35 s, at most 64 MB; three: 110 MB"
