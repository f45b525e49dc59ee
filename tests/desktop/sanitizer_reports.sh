# Sourced by the desktop runners. In a sanitized build every report (AddressSanitizer's,
# LeakSanitizer's at exit, UndefinedBehaviorSanitizer's) goes to a file of its own in the run's
# folder, named after the program and its process, and its program exits with a status of its
# own: a report then fails the run whichever program made it and whatever the script around it
# makes of a status (the click test takes 1 for failed checks). A plain build writes nothing there.

# sanitizer_reports_watch <folder>: the options for every program started from here on.
sanitizer_reports_watch() {
  sanitizer_reports="$1"
  mkdir -p "$sanitizer_reports"
  # Later options win over what the caller set (scripts/sanitize.sh's abort_on_error would end
  # the program by SIGABRT, through its crash handler, instead of the status).
  local own="log_path=$sanitizer_reports/report:log_exe_name=1:exitcode=86:abort_on_error=0"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}$own"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}$own"
}

# sanitizer_reports_show: prints each report there was, with its file's name; fails when any.
sanitizer_reports_show() {
  local report reported=0
  for report in "$sanitizer_reports"/report.*; do
    [[ -s "$report" ]] || continue
    echo "---- sanitizer report ${report##*/}"
    cat "$report"
    reported=1
  done
  ((reported == 0))
}
