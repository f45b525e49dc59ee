#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, each kind in its own build folder:
#
#   scripts/sanitize.sh asan [ctest arguments]   the whole suite under AddressSanitizer and
#                                                UndefinedBehaviorSanitizer (build-asan/)
#   scripts/sanitize.sh tsan [ctest arguments]   the programs that start threads (the core's,
#                                                the platform's and the application's) under
#                                                ThreadSanitizer, and its planted races
#                                                (build-tsan/)
#   scripts/sanitize.sh all                      both
#
# Any report fails the program that made it (and, under ThreadSanitizer, the run, whichever
# process made it). Suppressions live in scripts/sanitizers/ and cover only what Qt,
# fontconfig, Mesa's EGL, glib, libdbus, libsecret, PulseAudio or libstdc++ allocate, lock and
# keep themselves; each says why. The runs on the Wayland desktop add whole stacks to ASAN_OPTIONS
# (tests/desktop/CMakeLists.txt), so that their leaks can be told from ours by module. The
# desktop runners keep each report in a file of the run's and fail the run with its text
# (tests/desktop/sanitizer_reports.sh).
# Builds use TOVIK_JOBS jobs (default: one per 2 GB of free memory, as a sanitized compile takes
# about 1.5 GB), link TOVIK_LINK_JOBS programs at once (default 1) and run TOVIK_TEST_JOBS
# programs at once (default 2). The modules are shared libraries here, so each sanitized
# program carries only its own code.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-all}"
shift || true

# The programs that start threads: the core's, the platform's that start threads of their own
# (the Wayland clipboard's server, the portals' answers, the sound server's input, the
# accessibility reader) and the application's (workers hand the main thread their results, and
# Qt GUI draws and converts images on its pool threads). The programs they start as children
# (the tovik program run by test_app_qa and test_app_design) run sanitized as well.
tsan_programs=(test_core_concurrency test_core_net test_core_providers test_core_providers2 test_core_cleanup
               test_core_pipeline test_core_store test_core_settings test_core_log
               test_platform_audio test_platform_wayland test_platform_wayland_portal test_platform_secrets
               test_platform_x11
               test_app_account test_app_cabinet test_app_celebrations test_app_command test_app_command_page
               test_app_components test_app_design test_app_history_page test_app_home test_app_insertion
               test_app_insertion_x11 test_app_insights_page test_app_keyboard test_app_library_pages
               test_app_main_window test_app_notices test_app_onboarding test_app_pill test_app_pipeline
               test_app_posters test_app_practice test_app_probe test_app_product_data test_app_qa
               test_app_reveal test_app_settings test_app_share test_app_shell test_app_surfaces_x11
               test_app_update)
# Races planted on purpose, each of which the run must report (tests/ui/race_check).
tsan_planted=test_ui_race_check
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true
# The size build.sh keeps: with CCACHE_DIR set, ccache reads no user configuration and would
# trim the shared cache to its own default of 5 GB, dropping what the other builds keep.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
export CCACHE_COMPILERCHECK=content

default_jobs() {
  local available_kb jobs
  available_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)"
  jobs=$((available_kb / (2 * 1024 * 1024)))
  ((jobs > $(nproc))) && jobs="$(nproc)"
  ((jobs < 1)) && jobs=1
  echo "$jobs"
}
jobs="${TOVIK_JOBS:-$(default_jobs)}"

configure() { # folder, extra cmake arguments...
  local build="$1"
  shift
  if [[ ! -f "$build/build.ninja" ]]; then
    # Line tables only (-g1): reports keep file and line, and the sanitized build with full
    # debug information outgrows 50 GB. Units one by one: these builds run seldom, and a batch
    # of eight is compiled again from scratch when any one of them changed, so the cache would
    # keep little of an earlier run.
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIK_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DTOVIK_WERROR=OFF -DTOVIK_SHARED_MODULES=ON -DTOVIK_UNITY_BUILD=OFF -DTOVIK_LINK_JOBS="${TOVIK_LINK_JOBS:-1}" "$@" >/dev/null
  fi
}

xvfb_pid=""
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
start_display() {
  [[ -n "$xvfb_pid" ]] && return
  local number=$((500 + RANDOM % 400))
  Xvfb ":$number" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$number"
  for _ in $(seq 50); do
    [[ -e "/tmp/.X11-unix/X$number" ]] && break
    sleep 0.1
  done
}

run_asan() {
  local build="$here/build-asan"
  configure "$build" -DTOVIK_ASAN=ON
  cmake --build "$build" -j "$jobs" || return
  start_display
  # No strict_string_checks: with it, strndup is checked up to the first NUL rather than its
  # length, which reports libxkbcommon-x11 copying a counted, unterminated atom name.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
  export LSAN_OPTIONS="suppressions=$here/scripts/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$here/scripts/sanitizers/ubsan.supp"
  (cd "$build" && dbus-run-session -- ctest --output-on-failure -j "${TOVIK_TEST_JOBS:-2}" "$@")
}

# Each planted race must be reported: an option or a suppression that hid a race in our own
# code, also where Qt calls that code or started its thread, would let one through.
check_planted_races() { # build folder
  local program="$1/tests/$tsan_planted" name output names missed=()
  export QT_QPA_PLATFORM=offscreen
  unset GTEST_FILTER
  names="$(setarch "$(uname -m)" -R "$program" --gtest_list_tests | awk '/^  DISABLED_/ { print $1 }')"
  [[ -n "$names" ]] || { echo "sanitize: $tsan_planted lists no planted race" >&2; return 1; }
  for name in $names; do
    if output="$(setarch "$(uname -m)" -R "$program" --gtest_also_run_disabled_tests --gtest_filter="PlantedRace.$name" 2>&1)" \
      || ! grep -q "ThreadSanitizer: data race" <<<"$output" || ! grep -q "planted_race_test.cpp" <<<"$output"; then
      missed+=("$name")
    fi
  done
  if ((${#missed[@]} > 0)); then
    echo "sanitize: planted races not reported: ${missed[*]}" >&2
    return 1
  fi
  echo "sanitize: $(wc -w <<<"$names") planted races reported"
}

run_tsan() {
  local build="$here/build-tsan"
  configure "$build" -DTOVIK_TSAN=ON
  cmake --build "$build" -j "$jobs" --target "${tsan_programs[@]}" "$tsan_planted" || return
  start_display
  # Death tests fork a threaded process; the child only checks how it ends. Every process
  # writes its reports to a file of its own in the run's folder, so that a child's report
  # (which its parent may take for an ordinary failure, or not see) fails the run as well.
  local reports="$build/tsan-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$here/scripts/sanitizers/tsan.supp"
  local pattern status=0
  # A program's shards run under its name with a suffix.
  pattern="^($(IFS='|'; echo "${tsan_programs[*]}"))(\\.shard[0-9]+)?\$"
  # ThreadSanitizer needs the narrow address layout that a randomised one may not give.
  (cd "$build" && TSAN_OPTIONS="$TSAN_OPTIONS:log_path=$reports/report" setarch "$(uname -m)" -R \
    dbus-run-session -- ctest --output-on-failure -j "${TOVIK_TEST_JOBS:-2}" -R "$pattern" "$@") || status=$?
  if compgen -G "$reports/report.*" >/dev/null; then
    cat "$reports"/report.* >&2
    echo "sanitize: ThreadSanitizer reports from $(ls "$reports" | wc -l) processes (kept in $reports)" >&2
    status=1
  fi
  (check_planted_races "$build") || status=1
  return "$status"
}

case "$kind" in
  asan) run_asan "$@" ;;
  tsan) run_tsan "$@" ;;
  all)
    # Both kinds run whatever the first finds, so one run gives every report; then the
    # failures are named.
    failed=()
    start=$SECONDS
    run_asan "$@" || failed+=(asan)
    run_tsan "$@" || failed+=(tsan)
    echo "sanitize: both kinds in $(((SECONDS - start) / 60)) min"
    ((${#failed[@]} == 0)) || { echo "sanitize: failed: ${failed[*]}"; exit 1; } ;;
  *) echo "usage: $0 asan|tsan|all [ctest arguments]" >&2; exit 2 ;;
esac
