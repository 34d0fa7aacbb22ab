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
if [ "${1:-}" = "--quick" ]; then
  runs=5
  desktop_runs=3
fi
build=build/bench
mkdir -p "$build"
exec > >(tee "$build/figures.txt") 2>&1

echo "== machine"
echo "nproc $(nproc); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); memory $(free -m | awk '/^Mem:/ {print $2}') MB; load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "date $(date -u +%Y-%m-%dT%H:%M:%SZ); commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"

# Optimised native build of the test flavour, with a cloud address nothing
# answers, so the app's sync attempts fail at once and never touch the
# benchmark's workspace.
echo "== building (log in $build/build.log)"
if [ ! -f dist/index.html ]; then npx vite build --logLevel error >"$build/build.log" 2>&1; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTALLWISE_FLAVOUR=test -DSTALLWISE_BENCH=ON \
  -DSTALLWISE_API_HOST=127.0.0.1:1 >>"$build/build.log" 2>&1
ninja -C "$build" stallwise stallwise_cache_bench stallwise_bare_window devcloud >>"$build/build.log" 2>&1 ||
  { tail -30 "$build/build.log"; exit 1; }

echo "== workspaces"
for size in 1 10 50; do
  node bench/gen-workspace.mjs --size "$size" --out "$build/ws-$size.json"
done

echo "== native cache commands (cache_write includes fsync and rename)"
"$build/bench/native/stallwise_cache_bench" --runs "$runs" --data-home "$build/cache-data" \
  "$build/ws-1.json" "$build/ws-10.json" "$build/ws-50.json"

echo "== screen figures at 10 MB (Node, the UI's own functions)"
node bench/web/run.mjs --workspace "$build/ws-10.json" --runs "$runs"

echo "== devcloud"
node bench/devcloud/pull.mjs --bin "$build/devcloud/devcloud" --workspace "$build/ws-10.json" --runs "$runs"

echo "== web bundle"
node bench/web/chunk.mjs --out "$build/dist"

echo "== desktop app (WebKitWebDriver under Xvfb; embeds dist/ as last built)"
bash scripts/with-session.sh node bench/desktop/app.mjs --app "$build/desktop/stallwise" \
  --bare "$build/bench/native/stallwise_bare_window" --workspace "$build/ws-10.json" --runs "$desktop_runs" 2>&1 |
  grep -v -e '^dbus-daemon' -e 'SpiRegistry' || true
