#!/usr/bin/env bash
# The main job: installs the packages (unless TANDREL_SKIP_INSTALL=1), builds, starts the simulated
# NAS on loopback with sample data and drives it with the command-line client: the connection
# test, the task list, the preferences and the folders.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${TANDREL_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
bash scripts/build.sh default
bin=build/default

work=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$bin/sim/nas-sim" --http-port 0 --https-port 0 --user demo:demo-password --sample-data \
  --ports-file "$work/ports" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/ports" ] && break; sleep 0.1; done
http_port=$(sed -n 's/^http=//p' "$work/ports")
echo "nas-sim is listening on 127.0.0.1:$http_port"

export TANDREL_PASSWORD=demo-password
cli=("$bin/tools/tandrel-cli/tandrel-cli" --nas "http://127.0.0.1:$http_port" --user demo)
"${cli[@]}" test
echo; echo "== tasks"; "${cli[@]}" list
echo; echo "== folders"; "${cli[@]}" folders ls
echo; echo "== RSS feeds"; "${cli[@]}" rss feeds
