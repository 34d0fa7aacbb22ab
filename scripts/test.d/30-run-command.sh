#!/usr/bin/env bash
# The README's run command the way a newcomer meets it: a fresh `git clone` of
# this checkout (nothing reused from other layers' builds) runs the command as
# the README writes it, inside a throw-away desktop session (Xvfb, private
# D-Bus, unlocked keyring). Passes when
#   - a window titled "Stallwise" is mapped,
#   - the clone's devcloud answers and signs in the README's first demo account,
#   - the app exits with 0 after being asked to close,
#   - a second run with nothing changed rebuilds nothing, reuses devcloud and
#     maps the window again.
# Every wait is bounded; a step that does not happen in time fails the layer
# with the last lines of the run's output. devcloud binds 127.0.0.1:8443, so
# the layer holds /tmp/stallwise-8443.lock for its whole run (it takes it
# itself unless its caller already holds it).
#   RUN_BUILD_WAIT=S  seconds the first run may take to show the window (1500)
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
lock=/tmp/stallwise-8443.lock

build_wait="${RUN_BUILD_WAIT:-1500}"
again_wait=60
close_wait=30

# The command under test: the first line of the README's first sh block that
# starts with `make run`, its comment dropped.
command="$(awk '/^```sh/ { block = 1; next } /^```/ { if (block) exit } block && /^make run/ { sub(/[[:space:]]*#.*/, ""); print; exit }' README.md)"
[ -n "$command" ] || { echo "30-run-command: README.md shows no \`make run\` line in its first sh block" >&2; exit 1; }
# The first demo account of the README's table: | email | password | business |
read -r email password < <(awk -F'|' '$2 ~ /@/ { gsub(/[[:space:]]/, "", $2); gsub(/[[:space:]]/, "", $3); print $2, $3; exit }' README.md)
[ -n "${password:-}" ] || { echo "30-run-command: README.md lists no demo account" >&2; exit 1; }

if [ "${1:-}" != --in-session ]; then
  # A caller running `flock /tmp/stallwise-8443.lock …` passes the locked file
  # on as an open descriptor; locking anew through another descriptor would
  # wait for that caller forever.
  held=""
  for fd in /proc/$$/fd/*; do
    if [ "$(readlink "$fd" 2>/dev/null)" = "$lock" ]; then held=1; fi
  done
  [ -n "$held" ] || exec flock "$lock" bash "$0" "$@"

  if (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null; then
    echo "30-run-command: 127.0.0.1:8443 is taken by another process (a devcloud left running by" \
      "make run? stop it with scripts/devcloud-stop.sh in its checkout)" >&2
    exit 1
  fi
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  git clone --quiet "$root" "$work/stallwise"
  cc -O -Wall -Wextra -o "$work/close_window" tests/run/close_window.c $(pkg-config --cflags --libs x11)
  # The session's home is a throw-away folder: keep npm's download cache.
  npm_config_cache="${npm_config_cache:-$(npm config get cache)}" \
    bash scripts/with-session.sh bash "$0" --in-session "$work"
  exit 0
fi

# Inside the session from here on.
work="$2"
clone="$work/stallwise"
log="$work/run.log"
run_pid=""

fail() {
  echo "30-run-command: $*" >&2
  echo "--- last lines of \`$command\`:" >&2
  tail -n 40 "$log" >&2 || true
  if [ -f "$clone/.cache/devcloud/devcloud.log" ]; then
    echo "--- last lines of devcloud's log:" >&2
    tail -n 10 "$clone/.cache/devcloud/devcloud.log" >&2
  fi
  exit 1
}

cleanup() {
  if [ -n "$run_pid" ] && alive "$run_pid"; then
    kill -- "-$run_pid" 2>/dev/null || true
    sleep 1
    kill -9 -- "-$run_pid" 2>/dev/null || true
  fi
  bash "$clone/scripts/devcloud-stop.sh" >/dev/null 2>&1 || true
}
trap cleanup EXIT

# Starts the command in its own process group (so a failed run can be ended
# whole), with no standard input, as CI has none.
start_run() {
  echo "\$ $command" >>"$log"
  (cd "$clone" && exec setsid bash -c "$command") >>"$log" 2>&1 </dev/null &
  run_pid=$!
}

alive() {
  local state
  state="$(ps -o stat= -p "$1" 2>/dev/null)" && [[ $state != Z* ]]
}

# Sets `window` to the id of the mapped "Stallwise" window once there is one;
# fails when the run ends first or the time is up.
wait_for_window() {
  local limit=$1 started=$SECONDS
  window=""
  while ((SECONDS - started < limit)); do
    window="$(xdotool search --onlyvisible --name '^Stallwise$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && return 0
    alive "$run_pid" || fail "the run ended before a window titled \"Stallwise\" was mapped"
    sleep 1
  done
  fail "no window titled \"Stallwise\" was mapped within $limit s"
}

# Asks the window to close as a window manager would and requires exit 0.
close_and_wait() {
  local id=$1 started=$SECONDS status=0
  "$work/close_window" "$id" || fail "the window could not be asked to close"
  while alive "$run_pid"; do
    ((SECONDS - started < close_wait)) || fail "the app did not exit within $close_wait s of being asked to close"
    sleep 0.2
  done
  wait "$run_pid" || status=$?
  run_pid=""
  ((status == 0)) || fail "the run exited with $status after the window was closed"
}

check_devcloud() {
  local reply
  reply="$(curl --silent --show-error --max-time 10 --cacert "$clone/.cache/devcloud/ca.pem" \
    -H 'Content-Type: application/json' --data-binary @- https://127.0.0.1:8443/api/v1/login 2>&1 \
    <<<"{\"email\":\"$email\",\"password\":\"$password\"}")" || fail "devcloud does not answer: $reply"
  grep -q '"success":true' <<<"$reply" || fail "devcloud refused the README's demo account $email: $reply"
}

started=$SECONDS
start_run
wait_for_window "$build_wait"
echo "30-run-command: window mapped $((SECONDS - started)) s after \`$command\` in a fresh clone"
check_devcloud
close_and_wait "$window"

# Nothing changed: no web or native build, devcloud reused.
mark="$(wc -l <"$log")"
started=$SECONDS
start_run
wait_for_window "$again_wait"
echo "30-run-command: window mapped again $((SECONDS - started)) s after the second \`$command\`"
second="$(tail -n "+$((mark + 1))" "$log")"
grep -q '^devcloud: already running' <<<"$second" || fail "the second run did not reuse the running devcloud"
grep -q '^web UI: dist/ is up to date' <<<"$second" || fail "the second run built the web UI again"
# (ninja's always-run steps may show; nothing is compiled or linked)
if grep -qE '^\[[0-9]+/[0-9]+\] (Building|Linking)' <<<"$second"; then fail "the second run rebuilt the app"; fi
close_and_wait "$window"
echo "30-run-command: clean exit after each close"
