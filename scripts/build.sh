#!/usr/bin/env bash
# Configures and builds Tovik in build/. Target names given build only those (run.sh asks
# for the program alone); none builds everything configured (the tests included).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOVIK_BUILD_DIR:-$here/build}"

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$here"
# Checkouts in other folders share the cache (debug info then names the first one's paths).
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
export CCACHE_COMPILERCHECK=content

if [[ ! -f "$build/build.ninja" || -n "${TOVIK_CMAKE_ARGS:-}" ]]; then
  # shellcheck disable=SC2086
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TOVIK_CMAKE_ARGS:-} >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${TOVIK_JOBS:-$(nproc)}" "${targets[@]}"
