#!/usr/bin/env bash
# Builds the web UI into dist/ when it is missing or older than any of its
# sources (ui/, images/, index.html, the build configuration, the installed
# web dependencies); otherwise leaves dist/ as it is, so a run with nothing
# changed does not wait for a web build.
#   --force  build even when dist/ looks up to date
set -euo pipefail
cd "$(dirname "$0")/.."
stamp=dist/index.html
sources=(ui images index.html package.json package-lock.json tsconfig.json vite.config.ts
  node_modules/.package-lock.json)
if [ "${1:-}" != --force ] && [ -f "$stamp" ] \
  && [ -z "$(find "${sources[@]}" -newer "$stamp" -print -quit 2>/dev/null)" ]; then
  echo "web UI: dist/ is up to date"
  exit 0
fi
npm run build --silent
