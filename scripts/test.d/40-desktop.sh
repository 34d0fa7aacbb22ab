#!/usr/bin/env bash
# Desktop end-to-end tests: the test-flavour app (built by the native unit
# layer into build/test) driven by WebKitWebDriver, inside a throw-away
# desktop session (Xvfb, D-Bus, unlocked keyring). One app at a time.
set -euo pipefail
cd "$(dirname "$0")/../.."
app="${STALLWISE_APP:-build/test/desktop/stallwise}"
if [ ! -x "$app" ] || [ -z "${STALLWISE_APP:-}" ]; then
  # Cheap when the unit layer already built it; needed when run alone.
  [ -f dist/index.html ] || npm run build --silent
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTALLWISE_FLAVOUR=test >/dev/null
  ninja -C build/test desktop/stallwise
fi
export STALLWISE_APP="$(realpath "$app")"
# The round-trip files need a running devcloud; their own layer runs them.
tests=()
for file in tests/desktop/*.test.mjs; do
  case "$(basename "$file")" in roundtrip*) continue ;; esac
  tests+=("$file")
done
# The security test listens on the test build's cloud address.
source scripts/port-lock.sh
with_port_lock bash scripts/with-session.sh node --test --test-concurrency=1 "${tests[@]}"
