#!/usr/bin/env bash
# Desktop round trip: the test-flavour app (built by the native layer, or
# here when missing) against devcloud with test controls and a throw-away
# database on 127.0.0.1:8443, the address test builds are compiled against.
# A devcloud already running from scripts/devcloud-start.sh is stopped first,
# since the port is fixed; start it again afterwards if you need it.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${ROUNDTRIP_BUILD_DIR:-build/test}"  # a private tree can be named for local runs
# The web UI first: configuring the app's tree needs dist/.
[ -f dist/index.html ] || npm run build --silent
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTALLWISE_FLAVOUR=test >/dev/null
fi
ninja -C "$build" stallwise devcloud

# Holds the port's lock from here on (the build above stays outside it).
source scripts/port-lock.sh
port_lock_held || exec flock "$port_lock" bash "$PWD/scripts/test.d/$(basename "$0")" "$@"

if [ -f .cache/devcloud/devcloud.pid ]; then
  echo "45-desktop-roundtrip: stopping the running devcloud to take its port"
  bash scripts/devcloud-stop.sh
fi

data="$(mktemp -d)"
cleanup() {
  bash scripts/devcloud-stop.sh >/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
DEVCLOUD_BIN="$build/devcloud/devcloud" DEVCLOUD_DB="$data/devcloud.db" DEVCLOUD_TEST_CONTROLS=1 \
  bash scripts/devcloud-start.sh

STALLWISE_APP="$build/desktop/stallwise" bash scripts/with-session.sh \
  node --test --test-reporter=spec --test-concurrency=1 tests/desktop/roundtrip*.test.mjs
