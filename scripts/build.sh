#!/usr/bin/env bash
# Builds the web UI (when its sources changed) and the whole native tree of
# one flavour (release, dev or test: the app, its tests and devcloud) into
# build/<flavour>. Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-dev}"
shift || true
bash scripts/web-build.sh
cmake -S . -B "build/$flavour" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTALLWISE_FLAVOUR="$flavour" "$@" >/dev/null
ninja -C "build/$flavour"
