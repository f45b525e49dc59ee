#!/usr/bin/env bash
# Runs a test program on a GNOME desktop of its own: a headless mutter (Wayland only, as
# root, which mutter allows), a private session bus with the accessibility bus and GNOME's
# portal started on demand, and a PulseAudio server whose default microphone is a virtual one.
# With TOVIK_GNOME_SHELL=1 the compositor is GNOME Shell itself (headless), which also serves
# the desktop's notifications as a user's session does. Everything lives under one temporary
# folder.
# Usage: run_gnome_desktop.sh <test program> <tovik executable> [gtest arguments...]
set -euo pipefail
program="$1"
tovik="$2"
shift 2
export desktop_name=gnome\ desktop desktop_scripts
desktop_scripts="$(cd "$(dirname "$0")" && pwd)"
source "$desktop_scripts/desktop_home.sh"
desktop_require mutter dbus-run-session gdbus pulseaudio pactl pacat
[[ -z "${TOVIK_GNOME_SHELL:-}" ]] || desktop_require gnome-shell gjs dbus-daemon

desktop_begin gnome
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland

cat >"$work/inner.sh" <<'INNER'
set -euo pipefail
source "$desktop_scripts/desktop_home.sh"
desktop_session_begin

monitor=(--headless --wayland --no-x11 --virtual-monitor 1280x800)
if [[ -n "${TOVIK_GNOME_SHELL:-}" ]]; then
  # GNOME Shell asks logind on the system bus wherever /run/systemd/seats exists: a bus of the
  # run's own, with nobody on it, lets it go on without one (as it does where there is no
  # systemd) instead of failing at its start.
  dbus-daemon --session --nofork --address="unix:path=$TOVIK_DESKTOP_WORK/system_bus" >"$TOVIK_DESKTOP_WORK/system-bus.log" 2>&1 &
  desktop_started $!
  desktop_waited 10 test -S "$TOVIK_DESKTOP_WORK/system_bus" || desktop_fail "the run's system bus did not start"
  # The shell is used once its start is over (clients that connect earlier can wait on it for
  # ever). Now and then its start never ends: its launch of ibus-daemon runs JavaScript in the
  # forked child, which hangs there on a lock before the exec. Such a shell is ended, with that
  # child, and another started on a display of its own.
  display=""
  for attempt in 0 1 2; do
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$TOVIK_DESKTOP_WORK/system_bus" \
      gnome-shell "${monitor[@]}" --wayland-display="gnome-$attempt" >"$TOVIK_DESKTOP_WORK/mutter.log" 2>&1 &
    shell=$!
    desktop_started $shell
    if desktop_waited 60 grep -q "GNOME Shell started" "$TOVIK_DESKTOP_WORK/mutter.log"; then
      display="gnome-$attempt"
      break
    fi
    echo "gnome desktop test: GNOME Shell's start did not end (attempt $((attempt + 1))): started again" >&2
    children="$(ps -o pid= --ppid "$shell" || true)"
    kill -9 "$shell" $children 2>/dev/null || true
  done
  [[ -n "$display" ]] || { cat "$TOVIK_DESKTOP_WORK/mutter.log" >&2; desktop_fail "GNOME Shell did not start"; }
else
  display=gnome-0
  mutter "${monitor[@]}" --wayland-display="$display" >"$TOVIK_DESKTOP_WORK/mutter.log" 2>&1 &
  desktop_started $!
fi
desktop_compositor_up 30 "$XDG_RUNTIME_DIR/$display" "$TOVIK_DESKTOP_WORK/mutter.log" "the GNOME compositor"
export WAYLAND_DISPLAY="$display" QT_QPA_PLATFORM=wayland
# The bus's activation environment is left without the display: GNOME's portal could put up
# no RemoteDesktop consent dialog (a window of the desktop's that takes the focus, as it
# should). The test that answers it gives the bus the display itself.

desktop_session_run "$@"
INNER

desktop_run_session "$work/inner.sh" "$work/mutter.log" "$program" "$@"
