#!/usr/bin/env bash
# Runs every test layer: each script in scripts/test.d, in name order. A
# failing layer does not stop the others; the run fails if any layer failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || { echo "setup failed" >&2; exit 1; }

passed=0
failed=0
failed_names=()
for layer in scripts/test.d/*.sh; do
  name="$(basename "$layer" .sh)"
  echo "=== test layer: $name"
  start=$(date +%s)
  if bash "$layer"; then
    passed=$((passed + 1))
    echo "=== $name: ok ($(( $(date +%s) - start )) s)"
  else
    failed=$((failed + 1))
    failed_names+=("$name")
    echo "=== $name: FAILED ($(( $(date +%s) - start )) s)" >&2
  fi
done
if ((failed)); then
  echo "failed layers: ${failed_names[*]}" >&2
fi
echo "layers: $passed passed, $failed failed"
exit $((failed > 0))
