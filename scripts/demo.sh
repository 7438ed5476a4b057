#!/usr/bin/env bash
# The main job: installs the packages (unless TANDREL_SKIP_INSTALL=1), builds, starts the simulated
# NAS on loopback with sample data, shows it through the command-line client, then starts the
# windowed client connected to it in a registry and runtime folder of its own. With a display the
# window stays until you close it; without one (or with TANDREL_DEMO_HEADLESS=1) it runs under a
# virtual X server and writes a screenshot, printing where.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ "${TANDREL_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
bash scripts/build.sh default
bin=build/default

work=$(mktemp -d)
keep_work=0
trap 'kill "${sim_pid:-}" "${update_pid:-}" 2>/dev/null || true; [ "$keep_work" = 1 ] || rm -rf "$work"' EXIT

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

# The windowed client: its own registry with the simulated NAS saved in it, its own runtime
# folder, discovery kept on loopback, and updates only from the update server below.
export VELMORA_REGISTRY="$work/registry.db"
export VELMORA_RUNTIME_DIR="$work/run"
mkdir -m 700 "$VELMORA_RUNTIME_DIR"
export VELMORA_DISCOVERY_ADDRESSES=127.0.0.1
export VELMORA_DISCOVERY_PORT=18888
"${cli[@]}" nas add >/dev/null
echo; echo "== tandrel (saved NAS: 127.0.0.1:$http_port, account demo)"

tandrel="$bin/ui/app/tandrel"
if [ -n "${DISPLAY:-}" ] && [ "${TANDREL_DEMO_HEADLESS:-0}" != "1" ]; then
  # The update server on loopback offers a signed version 9.0.0.0: the updater's alert shows
  # soon after the window, and Help > Check for updates walks through the check. This build
  # trusts the demo's key through the updater's test settings, and its "installer" only writes
  # a line with the arguments the install helper would get (no package is installed).
  export XDG_CACHE_HOME="$work/cache"
  "$bin/tools/skyren-sign/skyren-sign" keygen "$work/update-key.pem" >/dev/null
  head -c 200000 /dev/urandom >"$work/Tandrel_Update.deb"
  printf '#!/bin/sh\necho "installer ran with $*" >>"%s"\n' "$work/installer.log" \
    >"$work/installer.sh"
  chmod 700 "$work/installer.sh"
  "$bin/sim/update/update-sim" --key "$work/update-key.pem" --installer "$work/Tandrel_Update.deb" \
    --version 9.0.0.0 --note "Torrent upload from this computer" --note "RSS and search" \
    --registry "$VELMORA_REGISTRY" --test-installer "$work/installer.sh" \
    >"$work/update-ports" 2>"$work/update.log" &
  update_pid=$!
  for _ in $(seq 50); do [ -s "$work/update-ports" ] && break; sleep 0.1; done
  echo "update-sim is listening on 127.0.0.1:$(sed -n 's/^http=//p' "$work/update-ports")"
  "$tandrel"
  # After "Install and Relaunch" the updater closed tandrel, ran the installer and starts
  # tandrel again, in this run's folder: that folder then stays.
  for _ in $(seq 20); do [ -s "$work/installer.log" ] && break; sleep 0.1; done
  if [ -s "$work/installer.log" ]; then
    cat "$work/installer.log"
    echo "tandrel runs again after the update, with its files in $work (remove it afterwards)"
    keep_work=1
  fi
else
  shot="$root/build/demo/tandrel-demo.png"
  mkdir -p "$(dirname "$shot")"
  rm -f "$shot"
  TANDREL_CAPTURE="$shot" TANDREL_MESSAGES=stderr \
    xvfb-run -a -s "-screen 0 1280x800x24" "$tandrel"
  if [ -s "$shot" ]; then
    echo "The main window, as it showed the simulated NAS: $shot"
  else
    echo "No screenshot was written" >&2
    exit 1
  fi
fi
