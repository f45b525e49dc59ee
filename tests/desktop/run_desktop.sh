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
export desktop_name=desktop desktop_scripts
desktop_scripts="$(cd "$(dirname "$0")" && pwd)"
source "$desktop_scripts/desktop_home.sh"
desktop_require Xvfb openbox pulseaudio pactl paplay mousepad lxterminal dbus-run-session

work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-desktop.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  desktop_remove "$work"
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
[[ -e "/tmp/.X11-unix/X$display" ]] || { cat "$work/xvfb.log" >&2; desktop_fail "Xvfb did not start"; }

export DISPLAY=":$display"
desktop_home "$work" "$tovik"
# Sanitizer reports, from any program of the run (a sanitized build).
source "$desktop_scripts/sanitizer_reports.sh"
sanitizer_reports_watch "$work/sanitizer"

# The inner part runs on the private session bus.
cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
source "$desktop_scripts/desktop_home.sh"
trap desktop_stop_started EXIT
desktop_start_sound
openbox >"$TOVIK_DESKTOP_WORK/openbox.log" 2>&1 &
desktop_started $!
desktop_sound_ready
status=0
"$@" || status=$?
exit $status
INNER

status=0
dbus-run-session -- bash "$work/inner.sh" "$program" "$@" || status=$?
if ! sanitizer_reports_show; then
  echo "desktop test: a sanitizer reported the errors or leaks above" >&2
  ((status != 0)) || status=1
fi
((status == 0)) || desktop_show_logs
exit $status
