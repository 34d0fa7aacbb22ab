#!/usr/bin/env bash
# Browser tests: builds the web UI and drives Debian's headless Chromium
# against it (tests/browser/*.test.mjs). Needs no display.
set -euo pipefail
cd "$(dirname "$0")/../.."
npm run build --silent
node --test --test-concurrency=2 tests/browser/
