#!/usr/bin/env bash
# Fills fuzz/replies/corpus with replies of a running nas-sim: the login, task lists of every
# filter (moving tasks, a few of each kind), task details, and the failures the NAS sends.
#   fuzz/replies/make-seeds.sh [build folder=build/default]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/default}
out=fuzz/replies/corpus
work=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$bin/sim/nas-sim" --http-port 0 --no-https --user seed:seed-password:admin --tasks 12 --tasks-moving \
  --sample-data --ports-file "$work/ports" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -s "$work/ports" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(sed -n 's/^http=//p' "$work/ports")"
mkdir -p "$out"

fetch() {  # name url [post body]
  if [ $# -ge 3 ]; then
    curl -s --data "$3" "$2" >"$out/$1.json"
  else
    curl -s "$2" >"$out/$1.json"
  fi
}

fetch login-refused "$base/portal/apis/login.cgi?act=login" "account=seed&password=wrong"
fetch login "$base/portal/apis/login.cgi?act=login" "account=seed&password=seed-password"
sid=$(sed -n 's/.*"sid":"\([0-9a-f]*\)".*/\1/p' "$out/login.json")
list="$base/apps/haulbay/btdlm.cgi?act=torrent-list&sid=$sid"
for sort in name size percent eta status type position; do
  fetch "torrent-list-$sort" "$list&filter=&sortby=$sort&orderby=asc"
done
fetch torrent-list-filtered "$list&filter=iso&sortby=name&orderby=desc"
fetch torrent-list-none "$list&filter=no-such-name&sortby=name&orderby=asc"
sleep 1.2
fetch torrent-list-later "$list&filter=&sortby=name&orderby=asc"
fetch torrent-list-bad-sid "$base/apps/haulbay/btdlm.cgi?act=torrent-list&sid=0&filter="
id=$(grep -o '"id":[0-9]*' "$out/torrent-list-name.json" | head -1 | cut -d: -f2)
fetch torrent-info "$base/apps/haulbay/btdlm.cgi?act=torrent-info&sid=$sid" "id=$id"
fetch get-pref "$base/apps/haulbay/btdlm.cgi?act=get-pref&sid=$sid" ""
fetch rss-feed-list "$base/apps/haulbay/btdlm.cgi?act=rss-feed-list&sid=$sid" ""
ls "$out" | wc -l
