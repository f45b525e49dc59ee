#!/usr/bin/env bash
# Runs a test program on a GNOME desktop of its own: a headless mutter (Wayland only, as
# root, which mutter allows), a private session bus with the accessibility bus and GNOME's
# portal started on demand, and a PulseAudio server whose default microphone is a virtual one.
# Everything lives under one temporary folder.
# Usage: run_gnome_desktop.sh <test program> <tovik executable> [gtest arguments...]
set -euo pipefail
program="$1"
tovik="$2"
shift 2
export desktop_name=gnome\ desktop desktop_scripts
desktop_scripts="$(cd "$(dirname "$0")" && pwd)"
source "$desktop_scripts/desktop_home.sh"
desktop_require mutter dbus-run-session gdbus pulseaudio pactl pacat

work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-gnome.XXXXXX")"
cleanup() {
  desktop_stop_started
  wait 2>/dev/null || true
  desktop_remove "$work"
}
trap cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
desktop_home "$work" "$tovik"
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland

cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
source "$desktop_scripts/desktop_home.sh"
trap desktop_stop_started EXIT
desktop_accessibility_bus
desktop_start_sound

mutter --headless --wayland --no-x11 --virtual-monitor 1280x800 --wayland-display=gnome-0 >"$TOVIK_DESKTOP_WORK/mutter.log" 2>&1 &
desktop_started $!
desktop_waited 20 test -S "$XDG_RUNTIME_DIR/gnome-0" || { cat "$TOVIK_DESKTOP_WORK/mutter.log" >&2; desktop_fail "mutter did not start"; }
export WAYLAND_DISPLAY=gnome-0 QT_QPA_PLATFORM=wayland
# The bus's activation environment is left without the display: GNOME's portal could put up
# no RemoteDesktop consent dialog (a window of the desktop's that takes the focus, as it
# should). The test that answers it gives the bus the display itself.

desktop_sound_ready
status=0
"$@" || status=$?
exit $status
INNER

status=0
dbus-run-session -- bash "$work/inner.sh" "$program" "$@" || status=$?
((status == 0)) || desktop_show_logs "$work/mutter.log"
exit $status
