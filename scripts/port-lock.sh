# Sourced by the scripts that bind 127.0.0.1:8443, the fixed address of
# devcloud and of the test build's cloud: they hold this lock while they use
# the port, so two runs on one machine never meet there.
#   with_port_lock CMD...   runs CMD holding the lock
# A caller that already holds it (`flock /tmp/stallwise-8443.lock ...` around
# the script: the locked file stays open in its children) is not made to
# wait for itself.
port_lock=/tmp/stallwise-8443.lock

port_lock_held() {
  local fd
  for fd in /proc/$$/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$port_lock" ] && return 0
  done
  return 1
}

with_port_lock() {
  if port_lock_held; then
    "$@"
  else
    flock "$port_lock" "$@"
  fi
}
