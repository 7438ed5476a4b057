#!/usr/bin/env bash
# The longest time the window's UI thread stays away from its event loop while it shows a NAS
# with very large lists, and how long tandrel-cli takes to read them. Needs a built tree.
#   bench/program/measure-freezes.sh [case] [seconds]
# Cases (default: all):
#   feeds      100,000 feeds
#   searches   100,000 searches (also times 'tandrel-cli search list' at 12,500, 50,000, 100,000)
#   names      10 tasks whose names are 1 MiB each
#   tasks      100,000 tasks (nas-sim's default mix)
#   all        each of the above in turn
# The window runs for `seconds` (default 40) and prints every stall over 100 ms.
# TANDREL_WRAP runs the window under a tool, e.g. TANDREL_WRAP="perf record -g -o feeds.data".
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${TANDREL_BIN:-build/default}
sim_bin=${TANDREL_SIM_BIN:-$bin}
cli="$bin/tools/tandrel-cli/tandrel-cli"

# start_sim WORK ARGS...: starts nas-sim, sets $sim_pid and $port.
start_sim() {
  local work=$1
  shift
  "$sim_bin/sim/nas-sim" --http-port 0 --no-https --user bench:bench-password \
    --ports-file "$work/ports" "$@" >"$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 600); do [ -s "$work/ports" ] && break; sleep 0.1; done
  port=$(sed -n 's/^http=//p' "$work/ports")
}

run_case() {
  local name=$1 seconds=$2
  shift 2
  local work
  work=$(mktemp -d)
  export VELMORA_REGISTRY="$work/registry.db"
  export VELMORA_RUNTIME_DIR="$work/run"
  export VELMORA_DISCOVERY=off
  mkdir -m 700 "$VELMORA_RUNTIME_DIR"
  start_sim "$work" "$@"
  TANDREL_PASSWORD=bench-password "$cli" --nas "http://127.0.0.1:$port" --user bench \
    nas add >/dev/null
  echo "case $name: nas-sim $*, window for $seconds s"
  QT_QPA_PLATFORM=offscreen TANDREL_MESSAGES=stderr TANDREL_STALL_SECONDS="$seconds" \
    ${TANDREL_WRAP:-} "$bin/ui/app/tandrel"
  kill "$sim_pid" 2>/dev/null || true
  wait "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}

cli_search_list() {
  local work count
  for count in 12500 50000 100000; do
    work=$(mktemp -d)
    start_sim "$work" --searches "$count"
    local start end
    start=$(date +%s.%N)
    TANDREL_PASSWORD=bench-password "$cli" --nas "http://127.0.0.1:$port" --user bench \
      search list >/dev/null
    end=$(date +%s.%N)
    echo "bench cli-search-list searches=$count seconds=$(echo "$end - $start" | bc)"
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    rm -rf "$work"
  done
}

which=${1:-all}
seconds=${2:-40}
case "$which" in
  feeds) run_case feeds "$seconds" --feeds 100000 ;;
  searches)
    cli_search_list
    run_case searches "$seconds" --searches 100000
    ;;
  names) run_case names "$seconds" --tasks 10 --task-name-bytes 1048576 ;;
  tasks) run_case tasks "$seconds" --tasks 100000 ;;
  all)
    for c in feeds searches names tasks; do "$0" "$c" "$seconds"; done
    ;;
  *)
    echo "unknown case '$which' (feeds, searches, names, tasks, all)" >&2
    exit 2
    ;;
esac
