#!/usr/bin/env bash
# Shows that a desktop run fails on a sanitizer's report: runs it with the fault object
# (sanitizer_fault.c) loaded into the program, and passes only when the run failed and its
# output holds the report's text.
# Usage: expect_sanitizer_report.sh <fault object> <leak|overflow> <expected text> <desktop run...>
set -uo pipefail
fault_object="$1" fault="$2" expected="$3"
shift 3
output="$(mktemp "${TMPDIR:-/tmp}/tovik-sanitizer-fault.XXXXXX")"
trap 'rm -f "$output"' EXIT
# The sanitizer's runtime wants to be loaded first; with the object before it that check is off.
LD_PRELOAD="$fault_object${LD_PRELOAD:+:$LD_PRELOAD}" TOVIK_SANITIZER_FAULT="$fault" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@" >"$output" 2>&1
status=$?
if ((status == 0)); then
  tail -n 60 "$output"
  echo "sanitizer fault: the run passed with a $fault made in the program" >&2
  exit 1
fi
if ! grep -qF -- "$expected" "$output" || ! grep -q -- '^---- sanitizer report report\.tovik\.' "$output"; then
  tail -n 120 "$output"
  echo "sanitizer fault: the run failed (status $status) without the program's report of the $fault (\"$expected\")" >&2
  exit 1
fi
grep -A 12 -- '^---- sanitizer report report\.tovik\.' "$output"
echo "sanitizer fault: the $fault failed the run (status $status) with its report"
