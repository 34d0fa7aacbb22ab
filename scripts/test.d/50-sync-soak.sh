#!/usr/bin/env bash
# Sync soak: seeded runs of the web core's sync engine and actions against a
# devcloud of their own (free loopback port, throw-away database, test
# controls) with injected 5xx replies, delays, timeouts and dropped replies.
#   SOAK_SEEDS=N   how many seeds (default 200; try 2000 for a long soak)
#   SOAK_FIRST=S   first seed (a failure prints the seed to replay)
#   SOAK_STEPS=N   steps per seed (default 14)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${SOAK_BUILD_DIR:-build/test}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTALLWISE_FLAVOUR=test >/dev/null
fi
ninja -C "$build" devcloud >/dev/null
bash scripts/devcloud-certs.sh >/dev/null
npx tsc --noEmit -p tests/soak/tsconfig.json
DEVCLOUD_BIN="$(realpath "$build/devcloud/devcloud")" \
  npx vitest run --config tests/soak/vitest.config.ts
