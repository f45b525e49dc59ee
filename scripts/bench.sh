#!/usr/bin/env bash
# Builds the benchmark programs into build/bench/ (they are not part of the ordinary build).
# Names given build only those: ./scripts/bench.sh bench_dictation_pipeline
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOVIK_BUILD_DIR:-$here/build}"
"$here/scripts/setup.sh"
TOVIK_CMAKE_ARGS="-DTOVIK_BUILD_BENCH=ON" "$here/scripts/build.sh" "$@"
echo "bench: programs are in $build/bench/" >&2
