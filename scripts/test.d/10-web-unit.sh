#!/usr/bin/env bash
# Type check, lint (layer rules, import cycles, unhandled promises) and the
# Vitest unit and component tests of the web UI.
set -euo pipefail
npm run typecheck --silent
npm run lint --silent
npx vitest run
