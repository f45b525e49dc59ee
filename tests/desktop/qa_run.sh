#!/usr/bin/env bash
# The QA report over the harness's recordings, made first if the build folder has none.
# On the desktop of run_desktop.sh (X11), or of the runner given (run_wayland_desktop.sh).
# Usage: qa_run.sh <source folder> <clips folder> <qa_report> <tovik> [desktop runner]
set -euo pipefail
source_dir="$1" clips="$2" report="$3" tovik="$4"
desktop="${5:-$source_dir/tests/desktop/run_desktop.sh}"
[[ -f "$clips/clips.tsv" ]] || "$source_dir/scripts/make_qa_clips.sh" "$clips" >/dev/null
exec "$desktop" "$report" "$tovik" "$clips"
