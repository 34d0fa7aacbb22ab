#!/usr/bin/env bash
# Native unit tests (GoogleTest via ctest), in a plain build and once more
# under AddressSanitizer and UBSan. Tests labelled "session" need a desktop
# session and run inside one.
set -euo pipefail
npm run build --silent
for variant in test asan; do
  extra=()
  [ "$variant" = asan ] && extra=(-DSTALLWISE_SANITIZE=ON)
  cmake -S . -B "build/$variant" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTALLWISE_FLAVOUR=test "${extra[@]}" >/dev/null
  ninja -C "build/$variant"
  ASAN_OPTIONS=detect_leaks=0 bash scripts/with-session.sh ctest --test-dir "build/$variant" --output-on-failure -j "$(nproc)"
done
