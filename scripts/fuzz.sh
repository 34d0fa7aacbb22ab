#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/targets/*_fuzz.cpp) with clang 14 in
# build/fuzz and runs each one for a while.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS per target (default 25). The kept corpus fuzz/corpus/<target>/
# (seeds and every input that once crashed) is replayed first and never
# written to; new coverage goes to a scratch folder. A crash leaves its input
# in build/fuzz/crashes/<target>/ and fails the run: fix the bug, then copy
# that input into fuzz/corpus/<target>/ so it is replayed from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
shift || true
all=(bridge_message cache_document cloud_checks devcloud_routes)
targets=("${@:-${all[@]}}")
build=build/fuzz

[ -f dist/index.html ] || npm run build --silent
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
if [ ! -f "$build/build.ninja" ]; then
  # The embedder runs during the build; leak reports from it are no finding.
  ASAN_OPTIONS=detect_leaks=0 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DSTALLWISE_FLAVOUR=test -DSTALLWISE_WERROR=OFF \
    -DCMAKE_PROJECT_INCLUDE="$PWD/fuzz/hook.cmake" >/dev/null
fi
ASAN_OPTIONS=detect_leaks=0 ninja -C "$build" "${targets[@]/%/_fuzz}"

export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
failed=()
for target in "${targets[@]}"; do
  corpus="fuzz/corpus/$target"
  scratch="$build/scratch/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$scratch" "$crashes"
  echo "--- fuzz $target: ${seconds} s"
  if ! "$build/${target}_fuzz" "$scratch" "$corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$crashes/" 2>"$build/$target.log"; then
    tail -n 60 "$build/$target.log" >&2
    echo "fuzz $target: FAILED; the input is in $crashes/" >&2
    failed+=("$target")
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$build/$target.log" | tail -n 2 || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
