#!/usr/bin/env bash
# Native unit tests (GoogleTest via ctest), in a plain build and once more
# under AddressSanitizer and UBSan with leak detection. Tests labelled
# "session" need a desktop session and run inside one. In CI (CI=true) a
# skipped test fails (STALLWISE_NO_SKIP, see tests/native/skips_fail_in_ci.cpp).
# Each test program must have run tests of each label it registers
# (tests/native/programs-ran.mjs): a filter that matches nothing fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${CI:-}" = true ]; then
  export STALLWISE_NO_SKIP="${STALLWISE_NO_SKIP:-1}"
fi
npm run build --silent
for variant in test asan; do
  extra=()
  [ "$variant" = asan ] && extra=(-DSTALLWISE_SANITIZE=ON)
  cmake -S . -B "build/$variant" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTALLWISE_FLAVOUR=test "${extra[@]}" >/dev/null
  ninja -C "build/$variant"
  junit="$PWD/build/$variant/ctest-junit.xml"
  rm -f "$junit"
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/native/leak-suppressions.txt:print_suppressions=0" \
    bash scripts/with-session.sh ctest --test-dir "build/$variant" --output-on-failure --no-tests=error -j "$(nproc)" \
    --output-junit "$junit"
  node tests/native/programs-ran.mjs "build/$variant" "$junit"
done
