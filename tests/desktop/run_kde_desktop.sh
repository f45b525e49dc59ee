#!/usr/bin/env bash
# Runs a test program on a KDE Plasma desktop of its own: a headless kwin_wayland (a virtual
# output; as root, from an ordinary copy of the binary), a private session bus with the
# accessibility bus and KDE's portal started on demand, and a PulseAudio server whose default
# microphone is a virtual one.
# Everything lives under one temporary folder.
# Usage: run_kde_desktop.sh <test program> <tovik executable> [gtest arguments...]
set -euo pipefail
program="$1"
tovik="$2"
shift 2

fail() {
  echo "kde desktop test: $*" >&2
  exit 1
}

for tool in kwin_wayland dbus-run-session gdbus pulseaudio pactl pacat; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/setup.sh)"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-kde.XXXXXX")"
cleanup() {
  if [[ -f "$work/inner.pids" ]]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$work/inner.pids"
  fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS PULSE_SERVER QT_QPA_PLATFORM
unset GDK_BACKEND NO_AT_BRIDGE
export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true XDG_SESSION_TYPE=wayland GSETTINGS_BACKEND=memory
# No test reaches another address: every outside request fails at a closed local port.
for variable in ALL_PROXY HTTPS_PROXY HTTP_PROXY all_proxy https_proxy http_proxy; do
  export "$variable=http://127.0.0.1:9"
done
unset NO_PROXY no_proxy
export TOVIK_DESKTOP_WORK="$work" TOVIK_EXECUTABLE="$tovik"
cp "$(dirname "$0")/virtual_microphone.pa" "$work/default.pa"

cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
work="$TOVIK_DESKTOP_WORK"
fail() { echo "kde desktop test: $*" >&2; exit 1; }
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

# The installed binary carries a file capability (cap_sys_resource) that a container may refuse
# to run; a copy without it runs. KWin knows itself by its file name.
mkdir -p "$work/kwin"
cp "$(command -v kwin_wayland)" "$work/kwin/kwin_wayland"
"$work/kwin/kwin_wayland" --virtual --width 1280 --height 800 --socket kde-0 --no-lockscreen >"$work/kwin.log" 2>&1 &
started $!
waited 30 test -S "$XDG_RUNTIME_DIR/kde-0" || { cat "$work/kwin.log" >&2; fail "kwin_wayland did not start"; }
export WAYLAND_DISPLAY=kde-0 QT_QPA_PLATFORM=wayland
# The portal's backend (a Qt 5 program) is started by the bus: it needs the session's display.
dbus-update-activation-environment WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE XDG_CURRENT_DESKTOP KDE_FULL_SESSION

waited 20 pactl info >/dev/null 2>&1 || { cat "$work/pulseaudio.log" >&2; fail "PulseAudio did not start"; }
# A steady stream of silence keeps the virtual microphone ticking every 10 ms, as a real one does.
pacat --playback --device=vmic --latency-msec=10 --raw --format=s16le --rate=16000 --channels=1 /dev/zero \
  >/dev/null 2>&1 &
started $!

status=0
"$@" || status=$?
exit $status
INNER

status=0
dbus-run-session -- bash "$work/inner.sh" "$program" "$@" || status=$?
if ((status != 0)); then
  [[ -f "$work/kwin.log" ]] && { echo "---- kwin.log (last 40 lines)"; tail -n 40 "$work/kwin.log"; }
  for log in "$XDG_STATE_HOME"/Tovik/*.log; do
    [[ -f "$log" ]] && { echo "---- $log (last 80 lines)"; tail -n 80 "$log"; }
  done
  for out in "$work"/*.out; do
    [[ -f "$out" ]] && { echo "---- $(basename "$out") (last 120 lines)"; tail -n 120 "$out"; }
  done
fi
exit $status
