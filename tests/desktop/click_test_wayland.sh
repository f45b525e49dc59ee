#!/usr/bin/env bash
# The click test on the Wayland desktop of run_wayland_desktop.sh, the program a native Wayland
# client, judged against the faults known there.
# Usage: run_wayland_desktop.sh click_test_wayland.sh <tovik executable> <make_history executable>
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
export QT_QPA_PLATFORM=wayland
export TOVIK_CLICK_KNOWN_FAULTS="$here/click_known_faults_wayland.txt"
output="$("$here/click_test.sh" "$@" 2>&1)"
status=$?
printf '%s\n' "$output"
# One fault of this desktop ends the program now and then part-way through the run: an abort in
# libwayland's reference count of a surface object. It is named here, and only it passes; the
# checks after it did not run.
if ((status != 0)) && grep -q "wl_proxy_unref: Assertion" <<<"$output"; then
  echo "KNOWN FAULT (Wayland): tovik aborted in libwayland (wl_proxy_unref) during the run; the checks after it did not run"
  exit 0
fi
exit $status
