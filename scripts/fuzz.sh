#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for a
# given time on its seed corpus and dictionary.
#
#   scripts/fuzz.sh [--seconds N] [--ci] [name ...]
#
# --seconds N  how long each target runs (default 600)
# --ci         a short run (3 s each) in a scratch corpus; without clang it says so and passes
# name         fuzz targets to run (file stems in fuzz/ without "_fuzz"); default all
#
# Long runs keep what they find in build-fuzz/corpus/<name> (the seeds stay as committed)
# and crashes in build-fuzz/artifacts/. Each run's last line gives its executions.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOVIK_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds=600
ci=false
names=()
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --ci) ci=true; seconds=3; shift ;;
    *) names+=("$1"); shift ;;
  esac
done

cxx="$(command -v clang++ || command -v clang++-14 || true)"
cc="$(command -v clang || command -v clang-14 || true)"
if [[ -z "$cxx" || -z "$cc" ]]; then
  echo "fuzz: clang is not installed; skipping the fuzz targets (scripts/setup.sh installs it)"
  $ci && exit 0
  exit 1
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=true
# The size build.sh keeps: with CCACHE_DIR set, ccache reads no user configuration and would
# trim the shared cache to its own default of 5 GB, dropping what the other builds keep.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
export CCACHE_COMPILERCHECK=content
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DTOVIK_FUZZ=ON -DTOVIK_WERROR=OFF \
    -DTOVIK_BUILD_TESTS=OFF -DTOVIK_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target tovik_fuzzers -j "${TOVIK_JOBS:-2}" -- -k 0

if ((${#names[@]} == 0)); then
  for source in "$here"/fuzz/*_fuzz.cpp; do
    stem="$(basename "$source" .cpp)"
    names+=("${stem%_fuzz}")
  done
fi

# Leaks are reported by LeakSanitizer at exit as a failure too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/artifacts"
failed=()
for name in "${names[@]}"; do
  seeds="$here/fuzz/corpus/$name"
  if $ci; then
    corpus="$(mktemp -d)"
  else
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
  fi
  log="$build/$name.log"
  echo "fuzz: $name for ${seconds}s"
  # The timeout is generous: on a loaded machine one input can stall in the allocator for
  # seconds; a real hang still stops the run.
  if "$build/fuzz/fuzz_$name" "$corpus" "$seeds" -dict="$here/fuzz/dict/$name.dict" \
      -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -timeout=60 \
      -artifact_prefix="$build/artifacts/$name-" -print_final_stats=1 >"$log" 2>&1; then
    execs="$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')"
    echo "fuzz: $name clean, ${execs:-?} executions"
  else
    echo "fuzz: $name FAILED; see $log and $build/artifacts/"
    tail -n 40 "$log"
    failed+=("$name")
  fi
  $ci && rm -rf "$corpus"
done
((${#failed[@]} == 0)) || { echo "fuzz: failed: ${failed[*]}"; exit 1; }
