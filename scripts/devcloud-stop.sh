#!/usr/bin/env bash
# Stops the devcloud started by scripts/devcloud-start.sh (by its pid file).
set -euo pipefail
cd "$(dirname "$0")/.."
pid_file=.cache/devcloud/devcloud.pid
[ -f "$pid_file" ] || { echo "devcloud: not running"; exit 0; }
pid="$(cat "$pid_file")"
# Only a process that is really devcloud is signalled: a stale pid file may
# name a pid the system has since given to something else.
if kill -0 "$pid" 2>/dev/null && [ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")" = devcloud ]; then
  kill "$pid"
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "devcloud: pid $pid did not stop; killing it" >&2
    kill -9 "$pid" 2>/dev/null || true
  fi
  echo "devcloud: stopped (pid $pid)"
else
  echo "devcloud: not running (stale pid file)"
fi
rm -f "$pid_file"
