#!/usr/bin/env bash
# Runs each seeds_<name> program of the test build over fuzz/corpus/<name>.
#   replay_seeds.sh <binary folder> <fuzz source folder> <name>...
set -uo pipefail
bin="$1" src="$2"
shift 2
failed=()
for name in "$@"; do
  if out="$("$bin/seeds_$name" "$src/corpus/$name" 2>&1)"; then
    echo "$name: ${out##*$'\n'}"
  else
    echo "$name: FAILED"
    printf '%s\n' "$out" | tail -n 40
    failed+=("$name")
  fi
done
if ((${#failed[@]})); then
  echo "seeds failed: ${failed[*]}"
  exit 1
fi
