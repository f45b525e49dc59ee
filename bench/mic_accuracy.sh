#!/usr/bin/env bash
# Runs bench_mic_accuracy against a private PulseAudio server with the desktop test's
# virtual microphone (tests/desktop/virtual_microphone.pa), so that nothing else plays
# into it and no real device is touched. Usage: bench/mic_accuracy.sh [build folder]
# [benchmark arguments...]; the TOVIK_BENCH_* variables of the benchmark pass through.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
shift || true
for tool in pulseaudio pactl paplay pacat; do
  command -v "$tool" >/dev/null || { echo "mic accuracy: $tool is missing (run scripts/setup.sh)" >&2; exit 1; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-mic.XXXXXX")"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset PULSE_SERVER
HOME="$work" pulseaudio -n -F "$here/../tests/desktop/virtual_microphone.pa" --daemonize=no --exit-idle-time=-1 \
  --log-target=stderr >"$work/pulseaudio.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null || { echo "mic accuracy: PulseAudio did not start" >&2; cat "$work/pulseaudio.log" >&2; exit 1; }
# A null sink renders in blocks as long as its inputs allow; a steady stream of silence
# keeps it ticking every 10 ms, as a real microphone does (as in the desktop test).
pacat --playback --device=vmic --latency-msec=10 --raw --format=s16le --rate=16000 --channels=1 /dev/zero \
  >/dev/null 2>&1 &
pids+=($!)
"$build/bench/bench_mic_accuracy" "$@"
