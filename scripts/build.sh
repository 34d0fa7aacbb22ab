#!/usr/bin/env bash
# Builds the web UI and the native shell of one flavour (release, dev or test)
# into build/<flavour>. Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
flavour="${1:-dev}"
shift || true
npm run build --silent
cmake -S . -B "build/$flavour" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTALLWISE_FLAVOUR="$flavour" "$@" >/dev/null
ninja -C "build/$flavour"
