#!/usr/bin/env bash
# Runs the desktop test program on a desktop of its own: an X server (Xvfb) with a window
# manager, a private session bus (which starts the accessibility bus on demand), and a
# PulseAudio server whose default microphone is a virtual one the test plays speech into.
# Usage: run_desktop.sh <test program> <tovik executable> [gtest arguments...]
# TOVIK_DESKTOP_SCREEN sets the screen (default 1280x800x24).
set -euo pipefail
program="$1"
tovik="$2"
shift 2

for tool in Xvfb openbox pulseaudio pactl paplay mousepad lxterminal dbus-run-session; do
  if ! command -v "$tool" >/dev/null; then
    echo "desktop test: $tool is missing (run scripts/setup.sh)" >&2
    exit 1
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-desktop.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display nobody uses.
for _ in $(seq 100); do
  display=$((1000 + RANDOM % 8000))
  [[ ! -e "/tmp/.X11-unix/X$display" && ! -e "/tmp/.X$display-lock" ]] && break
done
Xvfb ":$display" -screen 0 "${TOVIK_DESKTOP_SCREEN:-1280x800x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  [[ -e "/tmp/.X11-unix/X$display" ]] && break
  sleep 0.1
done
[[ -e "/tmp/.X11-unix/X$display" ]] || { echo "desktop test: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# Everything the programs keep goes into the work folder.
export DISPLAY=":$display"
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS PULSE_SERVER QT_QPA_PLATFORM
export GSETTINGS_BACKEND=memory
# No test reaches another address: every outside request fails at a closed local port.
for variable in ALL_PROXY HTTPS_PROXY HTTP_PROXY all_proxy https_proxy http_proxy; do
  export "$variable=http://127.0.0.1:9"
done
unset NO_PROXY no_proxy
export TOVIK_DESKTOP_WORK="$work" TOVIK_EXECUTABLE="$tovik"
# Sanitizer reports, from any program of the run (a sanitized build).
source "$(dirname "$0")/sanitizer_reports.sh"
sanitizer_reports_watch "$work/sanitizer"

# The sound server with the virtual microphone (shared with bench/mic_accuracy.sh).
cp "$(dirname "$0")/virtual_microphone.pa" "$work/default.pa"

# The inner part runs on the private session bus.
cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
pulseaudio -n -F "$TOVIK_DESKTOP_WORK/default.pa" --daemonize=no --exit-idle-time=-1 --log-target=stderr \
  >"$TOVIK_DESKTOP_WORK/pulseaudio.log" 2>&1 &
echo $! >"$TOVIK_DESKTOP_WORK/pulseaudio.pid"
openbox >"$TOVIK_DESKTOP_WORK/openbox.log" 2>&1 &
echo $! >"$TOVIK_DESKTOP_WORK/openbox.pid"
for _ in $(seq 300); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null || { echo "desktop test: PulseAudio did not start" >&2; cat "$TOVIK_DESKTOP_WORK/pulseaudio.log" >&2; exit 1; }
# A null sink renders in blocks as long as its inputs allow (up to 2 s when idle), which
# would make the virtual microphone deliver late and in bursts; a steady low-latency
# stream of silence keeps it ticking every 10 ms, as a real microphone does.
pacat --playback --device=vmic --latency-msec=10 --raw --format=s16le --rate=16000 --channels=1 /dev/zero \
  >/dev/null 2>&1 &
echo $! >"$TOVIK_DESKTOP_WORK/pacat.pid"
status=0
"$@" || status=$?
kill "$(cat "$TOVIK_DESKTOP_WORK/pacat.pid")" "$(cat "$TOVIK_DESKTOP_WORK/openbox.pid")" \
  "$(cat "$TOVIK_DESKTOP_WORK/pulseaudio.pid")" 2>/dev/null || true
exit $status
INNER

status=0
dbus-run-session -- bash "$work/inner.sh" "$program" "$@" || status=$?
if ! sanitizer_reports_show; then
  echo "desktop test: a sanitizer reported the errors or leaks above" >&2
  ((status != 0)) || status=1
fi
if ((status != 0)); then
  for log in "$XDG_STATE_HOME"/Tovik/*.log; do
    [[ -f "$log" ]] && { echo "---- $log (last 80 lines)"; tail -n 80 "$log"; }
  done
  # The program's own output: where a sanitizer or a crash writes its report.
  for out in "$work"/tovik*.out; do
    [[ -f "$out" ]] && { echo "---- $(basename "$out") (last 120 lines)"; tail -n 120 "$out"; }
  done
fi
exit $status
