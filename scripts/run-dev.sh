#!/usr/bin/env bash
# Builds the dev flavour and opens the app on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh dev
exec build/dev/desktop/stallwise
