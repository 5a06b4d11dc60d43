#!/usr/bin/env bash
# Runs the plot demo, or the tool with a run and the plot open, natively on a Wayland compositor
# of its own, and judges the plot canvas on the screens the compositor composites:
#
#   wayland_window_test.sh COMPOSITOR PROGRAM BUILD_DIR [OUTPUT_SCALE]
#
# COMPOSITOR is weston-gl (weston's GL renderer, on Mesa's software rasteriser), weston-pixman
# or mutter (GNOME's compositor, nested in a virtual X server); PROGRAM is demo or tool;
# OUTPUT_SCALE, a whole number, is the scale of weston's screen (a high-density one). The
# screen is read back through the compositor (weston's screenshooter, or the X server mutter
# draws its output on), never from the program. Once the canvas shows, every frame must be
# sound (see screen_canvas_check); four new frames after all series show must be.
#
# Compositors refuse or misbehave as root: run as root, the test makes a user of its own for the
# compositor and the programs, and removes it at the end. Each run has its own runtime
# directory and socket; everything it starts is stopped and every file it makes removed.
set -euo pipefail

compositor=$1
program=$2
build=$(realpath "$3")
output_scale=${4:-1}
check=$build/tests/plot/screen_canvas_check
deadline_s=120
frames_wanted=4
# A screen with room for the windows at the scale asked for (QT_SCALE_FACTOR), in the
# screen's own pixels, which weston scales by the output's.
read -r screen_width screen_height < <(awk -v s="${QT_SCALE_FACTOR:-1}" \
  'BEGIN { if (s < 1) s = 1; printf "%d %d\n", 1280 * s, 960 * s }')
# The desktop's colour around the windows: no colour the program paints.
desktop='#ff00ff'

shot=""
fail() {
  echo "wayland_window_test: $compositor, $program: $*" >&2
  if [ -n "$shot" ] && [ -e "$shot" ]; then
    cp "$shot" "$build/tests/plot/wayland_${compositor}_${program}_failed.png"
    echo "screen kept in $build/tests/plot/wayland_${compositor}_${program}_failed.png" >&2
  fi
  exit 1
}

work=$(mktemp -d /tmp/vantrel-wayland.XXXXXX)
chmod 755 "$work"
user=""
pids=()
cleanup() {
  local pid
  # The programs first, the compositor last, each by its own id.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  if [ -n "$user" ]; then
    # What the compositor or the session bus started in turn ends with them, not at once; a
    # process of the user's own left after a while is ended too, so that the user can go.
    local end=$((SECONDS + 10))
    while pgrep -u "$user" >/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
    for pid in $(pgrep -u "$user"); do kill -KILL "$pid" 2>/dev/null || true; done
    for _ in $(seq 50); do userdel "$user" 2>/dev/null && break; sleep 0.1; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The programs are copied where any user may run them: the build tree may lie in a home
# directory others cannot enter.
mkdir "$work/bin"
cp "$build/plot/vantrel-plot-demo" "$build/app/vantrel-serial-tool" \
  "$build/tools/vantrel-device-sim" "$work/bin/"
chmod -R a+rX "$work/bin"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=vantrel-wl-$$
  # useradd waits for the password files' lock that a parallel run may hold, up to a point.
  for _ in $(seq 20); do
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$user" 2>/dev/null && break
    sleep 0.5
  done
  id "$user" >/dev/null 2>&1 || { user=""; fail "could not make a user to run as"; }
  as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)
fi
owner=$(id -u "${user:-$(id -un)}")

mkdir -m 700 "$work/run" && mkdir "$work/home" "$work/shots"
chown "$owner" "$work/run" "$work/home" "$work/shots"
socket=vantrel-$$
environment=(env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
  LANG=C.UTF-8)

# Starts a command as the user, in the background, output into $work/NAME.log.
start() {
  local name=$1
  shift
  (cd "$work/shots" && exec "${as_user[@]}" "${environment[@]}" "$@") >"$work/$name.log" 2>&1 &
  pids+=($!)
}

wait_for() {
  local what=$1
  shift
  local end=$((SECONDS + 20))
  until "$@"; do
    [ $SECONDS -lt $end ] || fail "no $what"
    sleep 0.05
  done
}

case $compositor in
  weston-gl | weston-pixman)
    renderer=--use-gl
    [ "$compositor" = weston-pixman ] && renderer=--use-pixman
    cat >"$work/weston.ini" <<EOF
[core]
idle-time=0
[shell]
background-color=0xff${desktop#\#}
panel-position=none
animation=none
close-animation=none
startup-animation=none
focus-animation=none
EOF
    # --debug lets weston-screenshooter read the screen back.
    start compositor weston --backend=headless-backend.so "$renderer" --width="$screen_width" \
      --height="$screen_height" --scale="$output_scale" --socket="$socket" --debug --config="$work/weston.ini" \
      --shell=desktop-shell.so
    wait_for "compositor socket" test -S "$work/run/$socket"
    screenshot() {
      (cd "$work/shots" && "${as_user[@]}" "${environment[@]}" WAYLAND_DISPLAY="$socket" \
        weston-screenshooter) >>"$work/screenshooter.log" 2>&1 || return 1
      local shot
      shot=$(ls "$work/shots"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
      [ -n "$shot" ] && mv "$shot" "$1"
    }
    ;;
  mutter)
    # Its own X server, on a display number the server picks free; mutter shows its output in
    # a window there as large as its screen, and the X server's picture of its screen is what mutter composited.
    (cd "$work/shots" && exec "${as_user[@]}" "${environment[@]}" Xvfb -displayfd 1 \
      -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp) \
      >"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for "X server" test -s "$work/display"
    x_display=:$(head -n 1 "$work/display")
    # Windows come in without an animation, which would show them blended with the desktop.
    mkdir -p "$work/home/.config/glib-2.0/settings"
    printf '[org/gnome/desktop/interface]\nenable-animations=false\n' \
      >"$work/home/.config/glib-2.0/settings/keyfile"
    chown -R "$owner" "$work/home/.config"
    # A session bus of its own, which mutter asks for.
    start bus dbus-daemon --session --nofork --address="unix:path=$work/run/bus"
    wait_for "session bus" test -S "$work/run/bus"
    start compositor DISPLAY="$x_display" GSETTINGS_BACKEND=keyfile \
      MUTTER_DEBUG_DUMMY_MODE_SPECS="${screen_width}x${screen_height}" \
      DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus" \
      mutter --nested --wayland --no-x11 --wayland-display="$socket"
    wait_for "compositor socket" test -S "$work/run/$socket"
    # The pointer in a corner, where mutter draws its cursor over no window.
    "${as_user[@]}" "${environment[@]}" DISPLAY="$x_display" \
      xdotool mousemove $((screen_width - 1)) $((screen_height - 1))
    desktop=-
    screenshot() {
      "${as_user[@]}" "${environment[@]}" DISPLAY="$x_display" import -window root \
        "$work/shots/screen.png" 2>>"$work/import.log" && mv "$work/shots/screen.png" "$1"
    }
    ;;
  *)
    fail "unknown compositor"
    ;;
esac

qt=(WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland ${QT_SCALE_FACTOR:+QT_SCALE_FACTOR=$QT_SCALE_FACTOR})
case $program in
  demo)
    start demo "${qt[@]}" "$work/bin/vantrel-plot-demo"
    colours=('#cc6666' '#b7cc66' '#66cc8e' '#668ecc' '#b766cc')
    ;;
  tool)
    start device "$work/bin/vantrel-device-sim" --series 3 --tab --rate 50
    wait_for "device path" test -s "$work/device.log"
    device=$(head -n 1 "$work/device.log")
    start tool "${qt[@]}" "$work/bin/vantrel-serial-tool" --port "$device" --run --plot
    colours=('#cc6666' '#66cc66' '#6666cc')
    ;;
  *)
    fail "unknown program"
    ;;
esac

# Frames until the canvas shows, then until all series show, then new frames: each judged.
end=$((SECONDS + deadline_s))
sound=0
frame=0
last=""
verdict="no frame"
while [ $sound -lt $frames_wanted ]; do
  [ $SECONDS -lt $end ] || fail "after ${deadline_s} s: $verdict"
  for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null || fail "a program ended: $(tail -n 5 "$work"/*.log)"
  done
  frame=$((frame + 1))
  shot=$work/frame-$frame.png
  screenshot "$shot" || continue
  # A frame like the last is no new frame.
  if [ -n "$last" ] && cmp -s "$shot" "$last"; then
    rm -f "$shot"
    continue
  fi
  [ -n "$last" ] && rm -f "$last"
  last=$shot
  status=0
  verdict=$("$check" "$shot" "$desktop") || status=$?
  [ $status -eq 2 ] && continue
  [ $status -eq 0 ] || fail "frame $frame: $verdict"
  status=0
  verdict=$("$check" "$shot" "$desktop" "${colours[@]}") || status=$?
  if [ $status -eq 0 ]; then
    sound=$((sound + 1))
    echo "frame $frame at ${SECONDS} s: $verdict"
  elif [ $sound -gt 0 ]; then
    fail "frame $frame: $verdict"
  fi
done
echo "$compositor, $program: $sound sound frames"
