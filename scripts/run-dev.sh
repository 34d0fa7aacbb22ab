#!/usr/bin/env bash
# Starts the local stand-in cloud (devcloud), builds the dev flavour and opens
# the app on the current display. devcloud keeps running afterwards; stop it
# with scripts/devcloud-stop.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/devcloud-start.sh
bash scripts/build.sh dev
exec build/dev/desktop/stallwise
