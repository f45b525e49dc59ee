#!/usr/bin/env bash
# The click-through self-test on the desktop of run_desktop.sh: the program in QA mode (its
# own settings suite, history and audio folder in the desktop's private home) over a
# generated history, walking its own windows (parked off the screen) through accessibility.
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
out="$TOVIK_DESKTOP_WORK/tovik-clicktest.out"
timeout 2100 "$tovik" --click-test >"$out" 2>&1 || status=$?
grep -E '^(PASS|FAIL|SKIP) ' "$out" || true
# What each failing check printed on its way (the lines since the check before it), so a
# failure in CI says why.
awk '/^(PASS|SKIP) / { said = ""; next }
     /^FAIL / { printf "%s  ^ %s\n", said, $0; said = ""; next }
     { said = said $0 "\n" }' "$out"
known="${TOVIK_CLICK_KNOWN_FAULTS:-$(dirname "${BASH_SOURCE[0]}")/click_known_faults.txt}"
unknown=0
while IFS= read -r line; do
  name="${line#FAIL }"
  name="${name%%: *}"
  fault="$( (grep -v '^#' "$known" || true) | awk -F'\t' -v n="$name" '$1 == n { print $2 }')"
  if [[ -n "$fault" ]]; then
    echo "KNOWN FAULT $name: $fault"
  else
    unknown=$((unknown + 1))
  fi
done < <(grep '^FAIL ' "$out" || true)
while IFS=$'\t' read -r name fault; do
  [[ -z "$name" || "$name" == \#* ]] && continue
  grep -qxF "PASS $name" "$out" && echo "click test: \"$name\" passes now: remove its line from click_known_faults.txt"
done <"$known"
passed=$(grep -c '^PASS ' "$out" || true)
failed=$(grep -c '^FAIL ' "$out" || true)
skipped=$(grep -c '^SKIP ' "$out" || true)
echo "click test: $passed checks passed, $failed checks failed ($unknown not known faults), $skipped groups skipped"
# Status 1 is failed checks, judged above; any other status (no store, a filter that
# keeps nothing, a crash, the time-out) fails the run as it is.
if ((status == 1 && unknown == 0)) && grep -q '^PASS \|^FAIL ' "$out"; then
  status=0
fi
if ((status != 0)); then
  echo "click test: tovik --click-test ended with status $status" >&2
  tail -n 40 "$out" >&2
fi
exit $status
