#!/usr/bin/env bash
# Peak memory and time of tandrel-cli, and of the window, against a NAS that logs in normally and
# then answers the lists with a hostile reply (nas-sim's hostile failure modes). Needs a built
# tree (scripts/build.sh default).
#   bench/program/measure-hostile.sh [cli|window|all] [seconds the window runs, default 30]
# Prints one row per mode: peak resident size, wall time, exit code and the message shown.
set -uo pipefail
cd "$(dirname "$0")/../.."
bin=${TANDREL_BIN:-build/default}
sim_bin=${TANDREL_SIM_BIN:-$bin}
what=${1:-all}
window_seconds=${2:-30}
# CLI_JSON=1: tandrel-cli writes its JSON document instead of the table.
# tandrel-cli is ended after this long (exit 124), for builds that never time a drip out.
cli_limit=${CLI_LIMIT:-600}
default_modes="many-values many-values:15900000 many-values-comment many-values-comment:2990000 long-names oversize drip:1000 malformed huge-number html500 redirect"
# MODES="drip:1000 ...": other modes or sizes.
read -r -a modes <<<"${MODES:-$default_modes}"

start_sim() {  # start_sim WORK MODE: the lists the window polls answer with MODE
  local work=$1 mode=$2
  rm -f "$work/ports"
  "$sim_bin/sim/nas-sim" --http-port 0 --no-https --user bench:bench-password --sample-data \
    --fail "torrent-list=$mode" --fail "rss-feed-list=$mode" \
    --fail "torrent-search-index=$mode" --ports-file "$work/ports" >"$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do [ -s "$work/ports" ] && break; sleep 0.1; done
  port=$(sed -n 's/^http=//p' "$work/ports")
}

measure_cli() {
  local work mode
  work=$(mktemp -d)
  printf '%-22s %10s %8s %5s  %s\n' "mode (tandrel-cli)" "peak MB" "seconds" "exit" "message"
  for mode in "${modes[@]}"; do
    start_sim "$work" "$mode"
    TANDREL_PASSWORD=bench-password /usr/bin/time -v -o "$work/time" \
      timeout "$cli_limit" "$bin/tools/tandrel-cli/tandrel-cli" --nas "http://127.0.0.1:$port" --user bench \
      --timeout 5 ${CLI_JSON:+--json} list >/dev/null 2>"$work/err"
    local code=$?
    kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
    local peak wall
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")
    printf '%-22s %10.1f %8s %5s  %s\n' "$mode" "$(echo "$peak / 1024" | bc -l)" "$wall" "$code" \
      "$(grep -v '^Command exited' "$work/err" | tail -1)"
  done
  rm -rf "$work"
}

measure_window() {
  local work mode
  work=$(mktemp -d)
  export VELMORA_REGISTRY="$work/registry.db" VELMORA_RUNTIME_DIR="$work/run" VELMORA_DISCOVERY=off
  mkdir -m 700 "$VELMORA_RUNTIME_DIR"
  printf '%-22s %10s  %s\n' "mode (window, ${window_seconds} s)" "peak MB" "message boxes"
  for mode in "${modes[@]}"; do
    rm -f "$VELMORA_REGISTRY"
    start_sim "$work" "$mode"
    TANDREL_PASSWORD=bench-password "$bin/tools/tandrel-cli/tandrel-cli" \
      --nas "http://127.0.0.1:$port" --user bench --timeout 5 nas add --no-test >/dev/null
    QT_QPA_PLATFORM=offscreen TANDREL_MESSAGES=stderr "$bin/ui/app/tandrel" 2>"$work/err" &
    local app=$! peak=0 now
    for _ in $(seq "$((window_seconds * 10))"); do
      now=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$app/status" 2>/dev/null)
      [ -n "$now" ] && peak=$now
      sleep 0.1
    done
    kill "$app" 2>/dev/null; wait "$app" 2>/dev/null
    kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
    printf '%-22s %10.1f  %s\n' "$mode" "$(echo "$peak / 1024" | bc -l)" \
      "$(grep -c '^message' "$work/err"): $(grep '^message' "$work/err" | head -1)"
  done
  rm -rf "$work"
}

case "$what" in
  cli) measure_cli ;;
  window) measure_window ;;
  all) measure_cli; measure_window ;;
  *) echo "usage: $0 [cli|window|all] [seconds]" >&2; exit 2 ;;
esac
