#!/usr/bin/env bash
# The QA report over the harness's recordings, made first if the build folder has none.
# Usage: qa_run.sh <source folder> <clips folder> <qa_report> <tovik>
set -euo pipefail
source_dir="$1" clips="$2" report="$3" tovik="$4"
[[ -f "$clips/clips.tsv" ]] || "$source_dir/scripts/make_qa_clips.sh" "$clips" >/dev/null
exec "$source_dir/tests/desktop/run_desktop.sh" "$report" "$tovik" "$clips"
