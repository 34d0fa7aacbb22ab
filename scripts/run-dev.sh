#!/usr/bin/env bash
# `make run`: starts the local stand-in cloud (devcloud) unless it already
# answers, builds what the dev app needs and nothing more (the web UI when its
# sources changed, then the app itself, not the test programs), and opens the
# app on the current display. devcloud keeps running afterwards; stop it with
# scripts/devcloud-stop.sh. The built app is build/dev/desktop/stallwise.
# Order matters: devcloud builds without the web UI, the app embeds dist/, so
# the web UI is built before the app's tree is configured.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/dev
bash scripts/devcloud-start.sh
bash scripts/web-build.sh
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTALLWISE_FLAVOUR=dev >/dev/null
fi
ninja -C "$build" desktop/stallwise
echo "run: opening $build/desktop/stallwise"
exec "$build/desktop/stallwise"
