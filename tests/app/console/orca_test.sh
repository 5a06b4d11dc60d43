#!/bin/bash
# Orca itself listening to the tool: it speaks "no match" when Find finds nothing, and new
# records as they come. Speech goes nowhere (no speech server is set up); what Orca would say is
# read back from its debug log. Run inside tests/support/accessibility_session.sh as:
# orca_test.sh TOOL DEVICE_SIM
set -euo pipefail
tool=$1
device_sim=$2
work=$(mktemp -d)
pids=()
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  if [ "$status" -ne 0 ] && [ -f "$work/orca.log" ]; then
    echo "--- what Orca said:" >&2
    grep -E "SPEECH OUTPUT|bad content" "$work/orca.log" >&2 || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# Waits up to `seconds` for an extended regular expression in Orca's log.
heard() {
  local pattern=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    grep -qE "$pattern" "$work/orca.log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "FAILED: Orca did not say /$pattern/ within $seconds s" >&2
  return 1
}

"$device_sim" --series 1 --values count --rate 2 --wait-for-open >"$work/device" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/device" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/device")
"$tool" --port "$port" --run >/dev/null 2>&1 &
tool_pid=$!
pids+=($tool_pid)
# Preferences of its own, so that nothing of the machine's user is read or written.
orca -u "$work/prefs" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
pids+=($!)
heard "SPEECH OUTPUT: 'Screen reader on" 30

xdotool search --sync --pid "$tool_pid" --name '^Vantrel Serial Tool$' windowfocus --sync
heard "SPEECH OUTPUT: 'Vantrel Serial Tool frame" 20
xdotool key --clearmodifiers ctrl+f
xdotool type --delay 50 zq
heard "SPEECH OUTPUT: 'notification no match" 20
echo "ok      Orca says \"no match\""
xdotool key Escape
# A record the device sent, "y0: N", spoken as it comes.
heard "SPEECH OUTPUT: 'y0: [0-9]+$" 20
echo "ok      Orca speaks new records"
echo "orca test: 2 passed, 0 failed"
