#!/usr/bin/env bash
# The real program's memory with its main window, measured from outside as a user meets it:
# tovik in the tray over a generated history on a desktop of its own (run_desktop.sh), the
# window opened by a second `tovik --show-window`, every page clicked, three History searches
# typed, the window closed. Prints the steps' resident memory, then the goals' rows with the
# machine's load beside a bare Qt 6 program's figure from the same run.
# Goals: at most 150 MiB with the window open after every page and after the searches, at
# most 80 MiB a minute after the close, at most 60 MiB in the tray before the window (this run
# is in QA mode, which never opens the microphone: the tray as a user has it is the speed
# table's tray row, idle_memory --real).
# With --real: out of QA mode, a dictation through the desktop's microphone first (a recording
# played into it while the key is held) with the engine the environment gives
# (TOVIK_ON_DEVICE_MODEL names a Whisper model's folder), and the window opened 2 s after it,
# while the engine that made it is still loaded.
# Usage: bench/window_memory.sh [--real] [build folder, default build] [dictations, default 50000]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
mode=(--window)
if [[ "${1:-}" == --real ]]; then
  mode=(--real-window)
  shift
fi
build="$(cd "${1:-$here/build}" && pwd)"
dictations="${2:-50000}"
wav=/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav
out="$(mktemp -d)/window-memory.out"
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
if [[ "${mode[0]}" == --real-window ]]; then
  mode+=("$build/tests/desktop/make_history" "$wav" "$dictations")
else
  mode+=("$build/tests/desktop/make_history" "$dictations")
fi
TOVIK_DESKTOP_SCREEN=1600x1000x24 "$here/tests/desktop/run_desktop.sh" "$build/tests/desktop/idle_memory" \
  "$build/src/app/tovik" "${mode[@]}" | tee "$out"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"
field() { awk -v at="$1" -v name="$2" 'index($0, at) { for (i = 1; i <= NF; i++) if ($i == name) { print $(i + 1); exit } }' "$out"; }
worst() { grep "$1" "$out" | awk '{ for (i = 1; i <= NF; i++) if ($i == "RSS") print $(i + 1) }' | sort -g | tail -1; }
bare="bare Qt 6: $(field 'a bare Qt 6 program' RSS) MB"
echo
echo "window memory over $dictations dictations (load $load_before -> $load_after; $bare)"
printf '%-44s %-10s %s\n' "the tray before the window, 30 s after start" "<= 60" "$(field 'the tray, 30 s after' RSS) MB (anonymous $(field 'the tray, 30 s after' anonymous))"
if [[ "$mode" == --real-window ]]; then
  printf '%-44s %-10s %s\n' "2 s after a real dictation" "" "$(field 'after a real dictation' RSS) MB (anonymous $(field 'after a real dictation' anonymous))"
fi
printf '%-44s %-10s %s\n' "opening the window, peak" "" "$(field 'window open' peak) MB"
printf '%-44s %-10s %s\n' "after every page, worst" "<= 150" "$(worst '\] after ') MB"
printf '%-44s %-10s %s\n' "after the searches, worst" "<= 150" "$(worst 'searched') MB"
printf '%-44s %-10s %s\n' "the searched History 30 s later" "<= 150" "$(field '30 s on the searched' RSS) MB"
printf '%-44s %-10s %s\n' "another page after the searches" "<= 150" "$(field 'Insights after the searches' RSS) MB"
printf '%-44s %-10s %s\n' "a minute after the close" "<= 80" "$(field 'a minute after the close' RSS) MB (anonymous $(field 'a minute after the close' anonymous))"
