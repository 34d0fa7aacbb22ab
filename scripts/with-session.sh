#!/usr/bin/env bash
# Runs a command the way the desktop tests need it on a machine without a
# desktop: a private D-Bus session, an X server (Xvfb), and an unlocked
# Secret Service keyring in a throw-away home.
set -euo pipefail
if [ -z "${STALLWISE_IN_SESSION:-}" ]; then
  export STALLWISE_IN_SESSION=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
HOME="$(mktemp -d)"
XDG_RUNTIME_DIR="$(mktemp -d)"
XDG_DATA_HOME="$HOME/.local/share"
XDG_CONFIG_HOME="$HOME/.config"
export HOME XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CONFIG_HOME
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf 'stallwise-test' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
"$@"
