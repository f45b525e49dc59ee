#!/usr/bin/env bash
# Runs a command and keeps what it printed in <reports folder>/<name>.txt as well, so a
# run that prints figures (the click test's tally, the QA report) can be shown after ctest,
# which keeps a passing test's output to itself.
# Usage: report.sh <reports folder> <name> <command> [arguments...]
set -uo pipefail
reports="$1" name="$2"
shift 2
mkdir -p "$reports"
"$@" 2>&1 | tee "$reports/$name.txt"
exit "${PIPESTATUS[0]}"
