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
export desktop_name=kde\ desktop desktop_scripts
desktop_scripts="$(cd "$(dirname "$0")" && pwd)"
source "$desktop_scripts/desktop_home.sh"
desktop_require kwin_wayland dbus-run-session gdbus pulseaudio pactl pacat

work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-kde.XXXXXX")"
cleanup() {
  desktop_stop_started
  wait 2>/dev/null || true
  desktop_remove "$work"
}
trap cleanup EXIT

unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
desktop_home "$work" "$tovik"
export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true XDG_SESSION_TYPE=wayland

cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
source "$desktop_scripts/desktop_home.sh"
trap desktop_stop_started EXIT
desktop_accessibility_bus
desktop_start_sound

# The installed binary carries a file capability (cap_sys_resource) that a container may refuse
# to run; a copy without it runs. KWin knows itself by its file name.
mkdir -p "$TOVIK_DESKTOP_WORK/kwin"
cp "$(command -v kwin_wayland)" "$TOVIK_DESKTOP_WORK/kwin/kwin_wayland"
"$TOVIK_DESKTOP_WORK/kwin/kwin_wayland" --virtual --width 1280 --height 800 --socket kde-0 --no-lockscreen \
  >"$TOVIK_DESKTOP_WORK/kwin.log" 2>&1 &
desktop_started $!
desktop_waited 30 test -S "$XDG_RUNTIME_DIR/kde-0" || { cat "$TOVIK_DESKTOP_WORK/kwin.log" >&2; desktop_fail "kwin_wayland did not start"; }
export WAYLAND_DISPLAY=kde-0 QT_QPA_PLATFORM=wayland
# The portal's backend (a Qt 5 program) is started by the bus: it needs the session's display.
dbus-update-activation-environment WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE XDG_CURRENT_DESKTOP KDE_FULL_SESSION

desktop_sound_ready
status=0
"$@" || status=$?
exit $status
INNER

status=0
dbus-run-session -- bash "$work/inner.sh" "$program" "$@" || status=$?
((status == 0)) || desktop_show_logs "$work/kwin.log"
exit $status
