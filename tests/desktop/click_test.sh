#!/usr/bin/env bash
# The click-through self-test on the desktop of run_desktop.sh: the program in QA mode (its
# own settings suite, history and audio folder in the desktop's private home) over a
# generated history, walking its own windows through accessibility with the real pointer.
# Usage: TOVIK_DESKTOP_SCREEN=1600x1000x24 run_desktop.sh click_test.sh <tovik executable> <make_history executable>
# (run_desktop.sh hands the program over in TOVIK_EXECUTABLE)
set -euo pipefail
tovik="$TOVIK_EXECUTABLE"
make_history="$1"
export TOVIK_DEFAULTS_SUITE="com.kelm.tovik.qa-clicktest"
export TOVIK_QA_AUDIO_DIR="$TOVIK_DESKTOP_WORK/qa-audio"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$TOVIK_QA_AUDIO_DIR"
# The Home rows and this week's figures need dictations of the last days.
"$make_history" --qa "${CLICKTEST_DICTATIONS:-2000}" >/dev/null
status=0
timeout 900 "$tovik" --click-test >"$TOVIK_DESKTOP_WORK/tovik-clicktest.out" 2>&1 || status=$?
grep -E '^(PASS|FAIL|SKIP) ' "$TOVIK_DESKTOP_WORK/tovik-clicktest.out" || true
passed=$(grep -c '^PASS ' "$TOVIK_DESKTOP_WORK/tovik-clicktest.out" || true)
failed=$(grep -c '^FAIL ' "$TOVIK_DESKTOP_WORK/tovik-clicktest.out" || true)
skipped=$(grep -c '^SKIP ' "$TOVIK_DESKTOP_WORK/tovik-clicktest.out" || true)
echo "click test: $passed checks passed, $failed checks failed, $skipped groups skipped"
if ((status != 0)); then
  echo "click test: tovik --click-test ended with status $status" >&2
  tail -n 40 "$TOVIK_DESKTOP_WORK/tovik-clicktest.out" >&2
fi
exit $status
