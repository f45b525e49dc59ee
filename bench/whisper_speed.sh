#!/usr/bin/env bash
# The engine's encoder (full 30 s window and a 5 s take's cut one) and its decoder's tokens
# per second beside the transformers reference's, in one run on the same pinned cores, with
# the machine's load before and after. The reference runs from the venv that
# whisper_reference/make_goldens.sh makes in the build folder.
# Usage: bench/whisper_speed.sh [cores, as taskset -c takes them; default 2,3]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${TOVIK_BUILD_DIR:-$here/../build}"
cores="${1:-2,3}"
python="$build/whisper-reference-venv/bin/python"
[[ -x $python ]] || { echo "whisper_speed: no reference venv (run bench/whisper_reference/make_goldens.sh)" >&2; exit 1; }

folders=()
for model in openai/whisper-tiny.en openai/whisper-base.en; do
  folders+=("$("$build/tools/tovik-fetch-model" "$model" --file preprocessor_config.json 2>/dev/null)")
done
joined="$(IFS=:; echo "${folders[*]}")"

echo "load before: $(uptime)"
TOVIK_BENCH_WHISPER_MODELS="$joined" taskset -c "$cores" "$build/bench/bench_whisper_engine" \
  --benchmark_filter='^(encoder/[^/]+/(5|30)s|decoder/[^/]+/f16/(5|30)s)/' --benchmark_min_time=3
echo "load between: $(uptime)"
"$python" "$here/whisper_reference/reference_speed.py" --cores "$cores" --repeats 3 --out "$build/reference_speed.md" 2>/dev/null \
  | sed -n '/^| model | params/,/^$/p'
echo "load after: $(uptime)"
