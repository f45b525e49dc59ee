#!/usr/bin/env bash
# Refreshes the speech engine's golden files (tests/core/whisper/golden/*.json) from the
# transformers reference. Benchmark step only, never CI: the venv it makes in the build
# folder holds torch from PyPI with its CUDA wheels (about 6 GB installed, 3 GB download).
# Models load by name from the Hugging Face hub (or its cache); the HF_HUB_* variables of the
# environment are passed on as they are.
# Usage: bench/whisper_reference/make_goldens.sh [build folder] [dump_reference.py arguments...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-${TOVIK_BUILD_DIR:-$here/../../build}}"
shift || true
venv="$build/whisper-reference-venv"
python="${PYTHON:-python3}"

if [[ ! -x $venv/bin/python ]]; then
  "$python" -m venv "$venv"
fi
# Quick when everything is there already.
if ! "$venv/bin/python" -c 'import transformers, torch, numpy, soundfile' 2>/dev/null; then
  "$venv/bin/pip" install --quiet transformers torch numpy soundfile
fi
"$venv/bin/pip" freeze >"$venv/installed.txt"

[[ -f $here/../../tests/core/whisper/clips/manifest.tsv ]] || "$here/make_clips.sh"
exec "$venv/bin/python" "$here/dump_reference.py" "$@"
