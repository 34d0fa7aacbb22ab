#!/usr/bin/env bash
# Runs every benchmark and prints its figures (medians over repeated runs,
# with min and max, and the target each is held to). Never fails on a missed
# target: a non-zero exit means a benchmark could not run at all.
#   bash bench/run.sh           full runs (about 10 minutes)
#   bash bench/run.sh --quick   fewer runs, a few minutes
# Figures also go to build/bench/figures.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=15
desktop_runs=7
sync_runs=3
if [ "${1:-}" = "--quick" ]; then
  runs=5
  desktop_runs=3
  sync_runs=1
fi
build=build/bench
mkdir -p "$build"
exec > >(tee "$build/figures.txt") 2>&1

echo "== machine"
echo "nproc $(nproc); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); memory $(free -m | awk '/^Mem:/ {print $2}') MB; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "date $(date -u +%Y-%m-%dT%H:%M:%SZ); commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"

# Optimised native build of the test flavour, compiled against devcloud's
# address (127.0.0.1:8443) for the sync-run figure. Every other desktop
# figure runs with nothing answering there, so the app's sync attempts fail
# at once and never touch the benchmark's workspace; the desktop part holds
# the 8443 lock throughout.
echo "== building (log in $build/build.log)"
if [ ! -f dist/index.html ]; then npx vite build --logLevel error >"$build/build.log" 2>&1; fi
bash scripts/devcloud-certs.sh >>"$build/build.log" 2>&1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTALLWISE_FLAVOUR=test -DSTALLWISE_BENCH=ON \
  -DSTALLWISE_API_HOST=127.0.0.1:8443 >>"$build/build.log" 2>&1
ninja -C "$build" stallwise stallwise_cache_bench stallwise_bare_window devcloud >>"$build/build.log" 2>&1 ||
  { tail -30 "$build/build.log"; exit 1; }

echo "== workspaces (Urdu and accented names; ws-10-ascii is the older all-ASCII one)"
for size in 1 10 50; do
  node bench/gen-workspace.mjs --size "$size" --out "$build/ws-$size.json"
done
node bench/gen-workspace.mjs --size 10 --ascii --out "$build/ws-10-ascii.json"

echo "== native cache commands (cache_write includes fsync and rename)"
"$build/bench/native/stallwise_cache_bench" --runs "$runs" --data-home "$build/cache-data" \
  "$build/ws-1.json" "$build/ws-10.json" "$build/ws-50.json"
echo "-- the same at 15 MB, all ASCII"
"$build/bench/native/stallwise_cache_bench" --runs "$runs" --data-home "$build/cache-data" "$build/ws-10-ascii.json"

echo "== screen figures at 10 MB (Node, the UI's own functions)"
node bench/web/run.mjs --workspace "$build/ws-10.json" --runs "$runs"

echo "== devcloud"
node bench/devcloud/pull.mjs --bin "$build/devcloud/devcloud" --workspace "$build/ws-10.json" --runs "$runs"

echo "== web bundle"
node bench/web/chunk.mjs --out "$build/dist"

echo "== desktop app (under Xvfb, holding the 8443 lock; embeds dist/ as last built)"
flock /tmp/stallwise-8443.lock bash -c '
  if curl --silent --output /dev/null --max-time 2 --insecure https://127.0.0.1:8443/; then
    echo "note: something answers on 127.0.0.1:8443; the app'"'"'s sync attempts reach it"
  fi
  bash scripts/with-session.sh node bench/desktop/app.mjs --app "$1/desktop/stallwise" \
    --bare "$1/bench/native/stallwise_bare_window" --workspace "$1/ws-10.json" --runs "$2"
  echo "== sync run against devcloud (100 queued changes)"
  bash scripts/with-session.sh node bench/desktop/sync.mjs --app "$1/desktop/stallwise" \
    --devcloud "$1/devcloud/devcloud" --workspace "$1/ws-10.json" --cert .cache/devcloud/server.pem \
    --key .cache/devcloud/server-key.pem --ca .cache/devcloud/ca.pem --runs "$3"
' bench-desktop "$build" "$desktop_runs" "$sync_runs" 2>&1 | grep -v -e '^dbus-daemon' -e 'SpiRegistry' || true
