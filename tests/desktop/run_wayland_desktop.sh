#!/usr/bin/env bash
# Runs a test program on a Wayland desktop of its own: a headless sway (run as the user
# nobody, since sway refuses root) with XWayland, a private session bus with the
# accessibility bus, and a PulseAudio server whose default microphone is a virtual one.
# The test's clients stay root: they reach the compositor by the absolute path of its socket
# and keep a runtime folder of their own. Everything lives under one temporary folder.
# Usage: run_wayland_desktop.sh <test program> <tovik executable> [gtest arguments...]
set -euo pipefail
program="$1"
tovik="$2"
shift 2

fail() {
  echo "wayland desktop test: $*" >&2
  exit 1
}

for tool in sway swaymsg Xwayland xhost foot mousepad xterm wl-copy wl-paste pulseaudio pactl paplay pacat \
  dbus-run-session gdbus setpriv; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/setup.sh)"
done

compositor_user=nobody
compositor_uid="$(id -u "$compositor_user")"
compositor_gid="$(id -g "$compositor_user")"

# XWayland, run as the compositor's user, makes its socket here.
[[ -d /tmp/.X11-unix ]] || install -d -m 1777 /tmp/.X11-unix

work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-wayland.XXXXXX")"
# The compositor's own folder (its runtime folder and configuration), owned by its user and
# in /tmp, which that user can reach whatever TMPDIR says.
compositor="$(mktemp -d /tmp/tovik-sway.XXXXXX)"
chown "$compositor_uid:$compositor_gid" "$compositor"
chmod 700 "$compositor"
cleanup() {
  if [[ -f "$work/inner.pids" ]]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$work/inner.pids"
  fi
  wait 2>/dev/null || true
  rm -rf "$work" "$compositor"
}
trap cleanup EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS PULSE_SERVER QT_QPA_PLATFORM
unset GDK_BACKEND NO_AT_BRIDGE
export GSETTINGS_BACKEND=memory
# No test reaches another address: every outside request fails at a closed local port.
for variable in ALL_PROXY HTTPS_PROXY HTTP_PROXY all_proxy https_proxy http_proxy; do
  export "$variable=http://127.0.0.1:9"
done
unset NO_PROXY no_proxy
export TOVIK_DESKTOP_WORK="$work" TOVIK_EXECUTABLE="$tovik" TOVIK_COMPOSITOR_DIR="$compositor"
export SWAYSOCK="$compositor/sway-ipc.sock"
# Sanitizer reports, from any program of the run (a sanitized build).
source "$(dirname "$0")/sanitizer_reports.sh"
sanitizer_reports_watch "$work/sanitizer"

cp "$(dirname "$0")/virtual_microphone.pa" "$work/default.pa"
cat >"$compositor/config" <<'CONFIG'
xwayland enable
output HEADLESS-1 resolution 1280x800
default_border none
focus_follows_mouse no
CONFIG
chown "$compositor_uid:$compositor_gid" "$compositor/config"

# The inner part runs on the private session bus.
cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
work="$TOVIK_DESKTOP_WORK"
compositor="$TOVIK_COMPOSITOR_DIR"
fail() { echo "wayland desktop test: $*" >&2; exit 1; }
started() { echo "$1" >>"$work/inner.pids"; }
stop() {
  [[ -f "$work/inner.pids" ]] && while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$work/inner.pids"
  rm -f "$work/inner.pids"
}
trap stop EXIT
waited() { # seconds, then a condition
  local tries=$(($1 * 20)); shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.05; done
  "$@"
}

# The accessibility bus first, with the session's runtime folder, so its socket is this
# session's own.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
  >/dev/null || fail "the accessibility bus did not start"

pulseaudio -n -F "$work/default.pa" --daemonize=no --exit-idle-time=-1 --log-target=stderr \
  >"$work/pulseaudio.log" 2>&1 &
started $!

env -i PATH="$PATH" HOME="$compositor" XDG_RUNTIME_DIR="$compositor" SWAYSOCK="$SWAYSOCK" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  setpriv --reuid="$COMPOSITOR_UID" --regid="$COMPOSITOR_GID" --clear-groups -- \
  sway --config "$compositor/config" >"$work/sway.log" 2>&1 &
started $!
socket_up() { compgen -G "$compositor/wayland-[0-9]" >/dev/null && [[ -S "$SWAYSOCK" ]] && swaymsg -t get_version >/dev/null 2>&1; }
waited 20 socket_up || { cat "$work/sway.log" >&2; fail "the compositor did not start"; }
socket="$(compgen -G "$compositor/wayland-[0-9]" | head -n 1)"
export WAYLAND_DISPLAY="$socket"

# XWayland starts on first use; its display is reported by a child of the compositor, which
# also admits the test's root clients to it.
swaymsg exec "xhost +si:localuser:root >'$compositor/xhost.log' 2>&1 && echo \"\$DISPLAY\" >'$compositor/display.new' && mv '$compositor/display.new' '$compositor/display'" >/dev/null
waited 30 test -s "$compositor/display" || { cat "$work/sway.log" "$compositor/xhost.log" >&2 2>/dev/null; fail "the XWayland display was not reported"; }
export DISPLAY="$(cat "$compositor/display")"

waited 20 pactl info >/dev/null 2>&1 || { cat "$work/pulseaudio.log" >&2; fail "PulseAudio did not start"; }
# A null sink renders in blocks as long as its inputs allow (up to 2 s when idle), which
# would make the virtual microphone deliver late and in bursts; a steady low-latency
# stream of silence keeps it ticking every 10 ms, as a real microphone does.
pacat --playback --device=vmic --latency-msec=10 --raw --format=s16le --rate=16000 --channels=1 /dev/zero \
  >/dev/null 2>&1 &
started $!

status=0
"$@" || status=$?
exit $status
INNER

status=0
COMPOSITOR_UID="$compositor_uid" COMPOSITOR_GID="$compositor_gid" \
  dbus-run-session -- bash "$work/inner.sh" "$program" "$@" || status=$?
if ! sanitizer_reports_show; then
  echo "desktop test: a sanitizer reported the errors or leaks above" >&2
  ((status != 0)) || status=1
fi
if ((status != 0)); then
  [[ -f "$work/sway.log" ]] && { echo "---- sway.log (last 40 lines)"; tail -n 40 "$work/sway.log"; }
  for log in "$XDG_STATE_HOME"/Tovik/*.log; do
    [[ -f "$log" ]] && { echo "---- $log (last 80 lines)"; tail -n 80 "$log"; }
  done
  for out in "$work"/*.out; do
    [[ -f "$out" ]] && { echo "---- $(basename "$out") (last 120 lines)"; tail -n 120 "$out"; }
  done
fi
exit $status
