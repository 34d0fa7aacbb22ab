#!/usr/bin/env bash
# Short libFuzzer runs of every fuzz target (clang 14 build in build/fuzz):
# the kept corpus, with every input that ever crashed, is replayed, then each
# target explores for FUZZ_SECONDS (default 20). Longer runs: scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/fuzz.sh "${FUZZ_SECONDS:-20}"
