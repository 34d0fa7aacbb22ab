#!/usr/bin/env bash
# Starts devcloud in the background on 127.0.0.1:8443 (the address dev and
# test builds of the app are compiled against) unless it already runs, and
# waits until it answers. Builds it first when needed.
#   DEVCLOUD_TEST_CONTROLS=1  start with the loopback test controls
#   DEVCLOUD_DB=FILE          database file (default .cache/devcloud/devcloud.db)
#   DEVCLOUD_BIN=FILE         use this binary instead of building one
set -euo pipefail
cd "$(dirname "$0")/.."
dir=.cache/devcloud
pid_file="$dir/devcloud.pid"
log_file="$dir/devcloud.log"
port=8443

bash scripts/devcloud-certs.sh >/dev/null

answers() {
  # Any HTTP reply over TLS that our CA vouches for counts: the server is up.
  curl --silent --output /dev/null --max-time 2 --cacert "$dir/ca.pem" \
    "https://127.0.0.1:$port/api/v1/sync/pull"
}

if [ -f "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null; then
  if answers; then
    echo "devcloud: already running (pid $(cat "$pid_file"))"
    exit 0
  fi
fi

bin="${DEVCLOUD_BIN:-}"
if [ -z "$bin" ]; then
  build=build/devcloud
  if [ ! -f "$build/build.ninja" ]; then
    # devcloud alone: the desktop app's tree would need the built web UI first.
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTALLWISE_FLAVOUR=test -DSTALLWISE_DESKTOP=OFF >/dev/null
  fi
  ninja -C "$build" devcloud >"$dir/build.log" 2>&1 || { cat "$dir/build.log" >&2; exit 1; }
  bin="$build/devcloud/devcloud"
fi

args=(--db "${DEVCLOUD_DB:-$dir/devcloud.db}" --listen "127.0.0.1:$port"
  --cert "$dir/server.pem" --key "$dir/server-key.pem" --seed devcloud/seed.json)
[ "${DEVCLOUD_TEST_CONTROLS:-0}" = 1 ] && args+=(--test-controls)

if answers; then
  echo "devcloud: something else already answers on 127.0.0.1:$port" >&2
  exit 1
fi
nohup "$bin" "${args[@]}" >>"$log_file" 2>&1 </dev/null &
echo $! >"$pid_file"

for _ in $(seq 1 100); do
  if answers; then
    echo "devcloud: running on https://127.0.0.1:$port (pid $(cat "$pid_file"), log $log_file)"
    exit 0
  fi
  if ! kill -0 "$(cat "$pid_file")" 2>/dev/null; then
    echo "devcloud: failed to start; last lines of $log_file:" >&2
    tail -n 20 "$log_file" >&2
    rm -f "$pid_file"
    exit 1
  fi
  sleep 0.1
done
echo "devcloud: no answer on 127.0.0.1:$port after 10 s" >&2
exit 1
