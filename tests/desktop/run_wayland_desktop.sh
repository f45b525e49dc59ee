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

export desktop_name=wayland\ desktop desktop_scripts
desktop_scripts="$(cd "$(dirname "$0")" && pwd)"
source "$desktop_scripts/desktop_home.sh"
desktop_require sway swaymsg Xwayland xhost foot mousepad xterm wl-copy wl-paste pulseaudio pactl paplay pacat \
  dbus-run-session gdbus setpriv

compositor_user=nobody
compositor_uid="$(id -u "$compositor_user")"
compositor_gid="$(id -g "$compositor_user")"

# XWayland, run as the compositor's user, makes its socket here.
[[ -d /tmp/.X11-unix ]] || install -d -m 1777 /tmp/.X11-unix

desktop_begin wayland
# The compositor's own folder (its runtime folder and configuration), owned by its user and
# in /tmp, which that user can reach whatever TMPDIR says.
compositor="$(mktemp -d /tmp/tovik-sway.XXXXXX)"
desktop_folders+=("$compositor")
chown "$compositor_uid:$compositor_gid" "$compositor"
chmod 700 "$compositor"
export TOVIK_COMPOSITOR_DIR="$compositor"
export SWAYSOCK="$compositor/sway-ipc.sock"
# Sanitizer reports, from any program of the run (a sanitized build).
source "$desktop_scripts/sanitizer_reports.sh"
sanitizer_reports_watch "$work/sanitizer"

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
source "$desktop_scripts/desktop_home.sh"
desktop_session_begin

env -i PATH="$PATH" HOME="$compositor" XDG_RUNTIME_DIR="$compositor" SWAYSOCK="$SWAYSOCK" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  setpriv --reuid="$COMPOSITOR_UID" --regid="$COMPOSITOR_GID" --clear-groups -- \
  sway --config "$compositor/config" >"$work/sway.log" 2>&1 &
desktop_started $!
socket_up() { compgen -G "$compositor/wayland-[0-9]" >/dev/null && [[ -S "$SWAYSOCK" ]] && swaymsg -t get_version >/dev/null 2>&1; }
desktop_waited 20 socket_up || { cat "$work/sway.log" >&2; desktop_fail "the compositor did not start"; }
socket="$(compgen -G "$compositor/wayland-[0-9]" | head -n 1)"
export WAYLAND_DISPLAY="$socket"

# XWayland starts on first use; its display is reported by a child of the compositor, which
# also admits the test's root clients to it.
swaymsg exec "xhost +si:localuser:root >'$compositor/xhost.log' 2>&1 && echo \"\$DISPLAY\" >'$compositor/display.new' && mv '$compositor/display.new' '$compositor/display'" >/dev/null
desktop_waited 30 test -s "$compositor/display" || { cat "$work/sway.log" "$compositor/xhost.log" >&2 2>/dev/null; desktop_fail "the XWayland display was not reported"; }
export DISPLAY="$(cat "$compositor/display")"

desktop_session_run "$@"
INNER

status=0
COMPOSITOR_UID="$compositor_uid" COMPOSITOR_GID="$compositor_gid" \
  dbus-run-session -- bash "$work/inner.sh" "$program" "$@" || status=$?
if ! sanitizer_reports_show; then
  echo "desktop test: a sanitizer reported the errors or leaks above" >&2
  ((status != 0)) || status=1
fi
((status == 0)) || desktop_show_logs "$work/sway.log"
exit $status
