#!/usr/bin/env bash
# Type check and Vitest unit and component tests of the web UI.
set -euo pipefail
npm run typecheck --silent
npx vitest run
