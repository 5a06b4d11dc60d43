#!/bin/bash
# Runs a command in a desktop session of its own, as a screen reader user has one: a virtual X
# server, a D-Bus session bus and the AT-SPI accessibility bus with its registry, all started
# here and ended when the command ends, so that nothing of the machine's own session is used.
# Usage: accessibility_session.sh COMMAND [ARG...]
set -euo pipefail

work=$(mktemp -d)
pids=()
cleanup() {
  local status=$?
  # Last started, first ended: the registry and the bus launcher go before the buses they use.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# Waits up to ten seconds for a file to have content.
wait_for_file() {
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "accessibility_session: $2 did not start" >&2
  return 1
}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# What the programs keep (settings, caches, a history) stays in here and goes with it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache" \
  XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state"
mkdir -p "$HOME"

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for_file "$work/display" Xvfb
export DISPLAY=":$(cat "$work/display")"

dbus-daemon --session --nofork --address="unix:path=$work/session_bus_socket" \
  --print-address=3 3>"$work/session_bus" 2>"$work/dbus.log" &
pids+=($!)
wait_for_file "$work/session_bus" "the session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/session_bus")

# The launcher starts the accessibility bus and owns org.a11y.Bus on the session bus; the
# registry that every client asks for the applications runs on the accessibility bus.
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/launcher.log" &
pids+=($!)
for _ in $(seq 100); do
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>/dev/null || true)
  [ -n "$address" ] && break
  sleep 0.1
done
if [ -z "$address" ]; then
  echo "accessibility_session: the accessibility bus did not start" >&2
  cat "$work/launcher.log" >&2
  exit 1
fi
address=$(echo "$address" | tr -d ' ')
AT_SPI_BUS_ADDRESS="$address" /usr/libexec/at-spi2-registryd 2>"$work/registry.log" &
pids+=($!)

# Qt offers its widgets to the bus whether or not a screen reader said it listens.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_QPA_PLATFORM=xcb
"$@"
