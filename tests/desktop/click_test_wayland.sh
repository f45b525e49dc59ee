#!/usr/bin/env bash
# The click test on the Wayland desktop of run_wayland_desktop.sh, the program a native Wayland
# client, judged against the faults known there.
# Usage: run_wayland_desktop.sh click_test_wayland.sh <tovik executable> <make_history executable>
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
export QT_QPA_PLATFORM=wayland
export TOVIK_CLICK_KNOWN_FAULTS="$here/click_known_faults_wayland.txt"
exec "$here/click_test.sh" "$@"
