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

# The on-device engine's tests and the desktop tests dictate with the smallest Whisper
# checkpoints, fetched from the model hub by name into the build's own hub cache as the
# program fetches a user's model (quick once they are there).
export HF_HUB_CACHE="$build/hf-cache"
TOVIK_TEST_WHISPER_MODEL="$("$build/tools/tovik-fetch-model" openai/whisper-tiny.en --file preprocessor_config.json)"
TOVIK_TEST_WHISPER_MODEL_MULTI="$("$build/tools/tovik-fetch-model" openai/whisper-tiny)"
export TOVIK_TEST_WHISPER_MODEL TOVIK_TEST_WHISPER_MODEL_MULTI
export TOVIK_ON_DEVICE_MODEL=openai/whisper-tiny.en
# Many test programs run at once: each gives the engine two threads, which spin only
# briefly before they sleep, as the program's own (the test programs have no preinit step).
export OMP_NUM_THREADS=2 GOMP_SPINCOUNT=20000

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
# Most programs spend their time waiting on their own timers, so even two cores run four.
jobs="$(nproc)"
((jobs < 4)) && jobs=4
# The view programs run twice more, with every fast path off and with each partial repaint
# checked against a whole one (<program>.plain, <program>.verify; tests/CMakeLists.txt).
# Beside the programs: the click test, the QA report and the package check, each on a
# desktop of its own (tests/desktop/CMakeLists.txt).
rm -rf "$build/reports"
dbus-run-session -- ctest --output-on-failure -j "$jobs" "$@"

# What the click test and the QA report printed (ctest keeps a passing test's output).
for report in "$build"/reports/*.txt; do
  [[ -f "$report" ]] || continue
  echo "== $(basename "$report" .txt)"
  cat "$report"
done

# The page-switch benchmark over a generated history of 50,000 dictations: printed figures,
# not a timing test.
bench_history="$(mktemp -d "${TMPDIR:-/tmp}/tovik-switch-bench.XXXXXX")"
"$build/tests/desktop/make_history" "$bench_history/history.sqlite" 50000 >/dev/null
TOVIK_BENCH_DB="$bench_history/history.sqlite" TOVIK_BENCH_ROUNDS=3 "$build/src/app/tovik" --switch-bench || echo "switch bench: ended with status $?"
rm -rf "$bench_history"

# The fuzz targets' seeds ran above (test_fuzz_seeds, the targets built with the test build);
# mutation runs under libFuzzer are ./scripts/fuzz.sh's, for as long as asked.
