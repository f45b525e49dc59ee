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

desktop_begin kde
export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true XDG_SESSION_TYPE=wayland

cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
source "$desktop_scripts/desktop_home.sh"
desktop_session_begin

# The installed binary carries a file capability (cap_sys_resource) that a container may refuse
# to run; a copy without it runs. KWin knows itself by its file name.
mkdir -p "$TOVIK_DESKTOP_WORK/kwin"
cp "$(command -v kwin_wayland)" "$TOVIK_DESKTOP_WORK/kwin/kwin_wayland"
"$TOVIK_DESKTOP_WORK/kwin/kwin_wayland" --virtual --width 1280 --height 800 --socket kde-0 --no-lockscreen \
  >"$TOVIK_DESKTOP_WORK/kwin.log" 2>&1 &
desktop_started $!
desktop_compositor_up 30 "$XDG_RUNTIME_DIR/kde-0" "$TOVIK_DESKTOP_WORK/kwin.log" "kwin_wayland"
export WAYLAND_DISPLAY=kde-0 QT_QPA_PLATFORM=wayland
# The portal's backend (a Qt 5 program) is started by the bus: it needs the session's display.
dbus-update-activation-environment WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE XDG_CURRENT_DESKTOP KDE_FULL_SESSION

desktop_session_run "$@"
INNER

desktop_run_session "$work/inner.sh" "$work/kwin.log" "$program" "$@"
