#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Display paths run under a
# private Xvfb and the accessibility and secret services on a private session bus.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOVIK_BUILD_DIR:-$here/build}"
# The folder rule first: an include against src/app/README.md's table fails the run at once.
python3 "$here/scripts/check_folders.py"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"

xvfb_pid=""
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

display_number=$((90 + RANDOM % 400))
Xvfb ":$display_number" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_number"
for _ in $(seq 50); do
  [[ -e "/tmp/.X11-unix/X$display_number" ]] && break
  sleep 0.1
done

cd "$build"
# A failing test program fails the run at once: tests wait on conditions, never on luck.
dbus-run-session -- ctest --output-on-failure -j "$(nproc)" "$@"

# The click-through self-test on a desktop of its own: the program presses its own buttons,
# found through accessibility, in windows parked off the screen. A failing check fails the run.
TOVIK_DESKTOP_SCREEN=1600x1000x24 "$here/tests/desktop/run_desktop.sh" "$here/tests/desktop/click_test.sh" "$build/src/app/tovik" "$build/tests/desktop/make_history"

# The page-switch benchmark over a generated history of 50,000 dictations: printed figures,
# not a timing test.
bench_history="$(mktemp -d "${TMPDIR:-/tmp}/tovik-switch-bench.XXXXXX")"
"$build/tests/desktop/make_history" "$bench_history/history.sqlite" 50000 >/dev/null
TOVIK_BENCH_DB="$bench_history/history.sqlite" TOVIK_BENCH_ROUNDS=3 "$build/src/app/tovik" --switch-bench || echo "switch bench: ended with status $?"
rm -rf "$bench_history"

# The QA harness's report: recorded speech through the real program in QA mode, word error
# rate and key-up-to-text per clip. Printed figures, not a timing test; it fails only when
# QA mode is not really on or a clip leaves no dictation.
clips="$build/qa-clips"
[[ -f "$clips/clips.tsv" ]] || "$here/scripts/make_qa_clips.sh" "$clips"
"$here/tests/desktop/run_desktop.sh" "$build/tests/desktop/qa_report" "$build/src/app/tovik" "$clips"

# The fuzz targets, a few seconds each on their seeds: they keep building and the seeds keep passing.
"$here/scripts/fuzz.sh" --ci

# The Debian package: built, unpacked into a scratch root, its menu entry and AppStream file
# validated, and the unpacked program asked its version and started into the tray of the
# test desktop (taking a link from a second launch, opening its window from the tray menu,
# quitting), the way the desktop test starts the built one.
package_build="${TOVIK_PACKAGE_BUILD_DIR:-$here/build-package}"
TOVIK_PACKAGE_BUILD_DIR="$package_build" "$here/scripts/package.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tovik-package.XXXXXX")"
dpkg-deb -x "$package_build"/tovik_*_amd64.deb "$scratch"
desktop-file-validate "$scratch/usr/share/applications/tovik.desktop"
appstreamcli validate --no-net "$scratch/usr/share/metainfo/com.kelm.tovik.metainfo.xml"
version="$("$scratch/usr/bin/tovik" --version)"
echo "package: $version"
[[ "$version" == "Tovik "* ]]
"$here/tests/desktop/run_desktop.sh" "$build/tests/desktop/test_desktop_shell" "$scratch/usr/bin/tovik" \
  --gtest_filter='DesktopShell.StartsInTheTray*:DesktopShell.TheTrayItemsMenuOpensTheMainWindowAndQuits'
rm -rf "$scratch"
