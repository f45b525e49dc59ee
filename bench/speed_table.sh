#!/usr/bin/env bash
# The speed table in one run: builds what its rows need, runs each row's benchmark with the
# reference that benchmark prints beside it, and prints one markdown table (row, target,
# figure, reference, the machine's load when the row's run began). Rows that say one core
# run pinned on core 1 (`taskset -c 1`); the others, and the builds, run on cores 2-12 (see below).
#
# Usage: bench/speed_table.sh [--rows a,b,...] [--skip a,b,...] [--rounds R] [--tray-minutes N]
#                             [--no-build] [--list]
#   --rows          only these rows (default: every row; --list names them)
#   --skip          every row but these
#   --rounds        the dictation rounds, as TOVIK_BENCH_ROUNDS of bench_dictation_pipeline
#                   ("10,5,3": the recordings, 30 s, 120 s; the other cases follow the first)
#   --tray-minutes  how long the tray row waits after its dictation (default 5)
#   --no-build      use what the build folder holds
# TOVIK_BUILD_DIR names the build folder (default build/); the logs and the table are kept in
# <build>/speed-table/. TOVIK_SEEN_CORES names the two cores of the rows seen from outside
# (the page switches, the window's opening; default 0,1), TOVIK_BENCH_CORES those of the other
# rows and the builds (default 2-12). Without a display the run starts its own (Xvfb and a
# session bus).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOVIK_BUILD_DIR:-$here/build}"
logs="$build/speed-table"
pinned=(taskset -c 1)
unpinned=(taskset -c "${TOVIK_BENCH_CORES:-2-12}")

# Row, what it needs built, what runs it (one run may serve several rows).
rows_table=(
  "warm|bench_dictation_pipeline|dictation"
  "short|bench_dictation_pipeline|dictation"
  "last-word|bench_dictation_pipeline|dictation"
  "pause|bench_dictation_pipeline|dictation"
  "start|bench_dictation_pipeline|dictation"
  "tray|tovik idle_memory make_history|tray"
  "tray-whisper|tovik idle_memory make_history tovik-fetch-model|tray_whisper"
  "first-whisper|bench_whisper_release tovik-fetch-model|first_whisper"
  "first-pocketsphinx|bench_whisper_release|first_pocketsphinx"
  "window-memory|bench_history_memory|window_memory"
  "window-memory-seen|tovik idle_memory make_history|window_memory_seen"
  "window-memory-whisper|tovik idle_memory make_history tovik-fetch-model|window_memory_whisper"
  "search-keystroke|bench_history_page|search_keystroke"
  "search-seen|tovik make_history bench_search_keystroke_seen bare_qt_search|search_seen"
  "search-phrase|bench_history_store|search_phrase"
  "insights|bench_insights_reload bench_insights_page bench_main_window|insights"
  "switch|tovik make_history|switch"
  "switch-seen|tovik make_history bench_page_switch_seen bare_qt_pages|switch_seen"
  "window-open|tovik make_history bench_page_switch_seen bare_qt_pages|switch_seen"
  "switch-seen-wayland|tovik make_history bench_page_switch_seen_wayland bare_qt_pages|switch_seen_wayland"
  "search-seen-wayland|tovik make_history bench_search_keystroke_seen_wayland bare_qt_search|search_seen_wayland"
  "window-open-wayland|tovik make_history bench_page_switch_seen_wayland bare_qt_pages|switch_seen_wayland"
)
# What each dictation row asks of bench_dictation_pipeline (TOVIK_BENCH_ONLY; the recordings
# and the short takes always run).
declare -A dictation_cases=(
  [warm]="30s,120s" [short]="" [last-word]="last-word" [pause]="after-release"
  [start]="fresh-process,fresh-process-no-mean"
)

usage() { sed -n '7,16p' "$0" | sed 's/^# \{0,1\}//'; }

only="" skip="" rounds="" tray_minutes=5 build_first=1
while (($#)); do
  case "$1" in
    --rows) only="$2"; shift 2 ;;
    --skip) skip="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --tray-minutes) tray_minutes="$2"; shift 2 ;;
    --no-build) build_first=0; shift ;;
    --list) for entry in "${rows_table[@]}"; do echo "${entry%%|*}"; done; exit 0 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "speed_table: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done

in_list() { [[ ",$2," == *",$1,"* ]]; }
chosen=()
for entry in "${rows_table[@]}"; do
  name="${entry%%|*}"
  if [[ -n "$only" ]] && ! in_list "$name" "$only"; then continue; fi
  if [[ -n "$skip" ]] && in_list "$name" "$skip"; then continue; fi
  chosen+=("$entry")
done
known() {
  local entry
  for entry in "${rows_table[@]}"; do [[ "${entry%%|*}" == "$1" ]] && return 0; done
  return 1
}
for name in ${only//,/ } ${skip//,/ }; do
  known "$name" || { echo "speed_table: no row $name (--list)" >&2; exit 2; }
done
((${#chosen[@]})) || { echo "speed_table: no row chosen" >&2; exit 2; }

# The window rows need a display: the whole run gets one of its own when there is none.
if [[ -z "${DISPLAY:-}" && -z "${TOVIK_SPEED_TABLE_DESKTOP:-}" ]]; then
  export TOVIK_SPEED_TABLE_DESKTOP=1
  exec "${unpinned[@]}" xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- bash "$0" \
    ${only:+--rows "$only"} ${skip:+--skip "$skip"} ${rounds:+--rounds "$rounds"} --tray-minutes "$tray_minutes" \
    $( ((build_first)) || echo --no-build)
fi

if ((build_first)); then
  targets=()
  for entry in "${chosen[@]}"; do
    IFS='|' read -r _ needs _ <<<"$entry"
    targets+=($needs)
  done
  mapfile -t targets < <(printf '%s\n' "${targets[@]}" | sort -u)
  echo "speed_table: building ${targets[*]}" >&2
  TOVIK_BUILD_DIR="$build" TOVIK_JOBS="${TOVIK_JOBS:-2}" "${unpinned[@]}" "$here/scripts/bench.sh" "${targets[@]}" >&2
fi
mkdir -p "$logs"

# --- Reading the benchmarks' output -------------------------------------------------------

load() { cut -d' ' -f1-3 /proc/loadavg | tr ' ' '/'; }

# The value of $3 in the first run whose name matches $2, in Google Benchmark's JSON $1 (one
# key a line, as it writes it).
value() {
  awk -v row="$2" -v key="$3" '
    $1 == "\"name\":" { n = $2; gsub(/[",]/, "", n); within = n ~ row; next }
    within { k = $1; gsub(/[":]/, "", k); if (k == key) { v = $2; gsub(/,/, "", v); print v; exit } }' "$1" 2>/dev/null
}

# A number rounded to $2 places (default 0), or "?" when there is none.
num() { [[ -n "${1:-}" ]] && printf "%.${2:-0}f" "$1" || printf '?'; }

table=()
emit() { table+=("| $1 | $2 | $3 | $4 | $5 |"); }

# Runs a benchmark program into its log ($1: the log's name; the rest: the command).
run_logged() {
  local name="$1"
  shift
  echo "speed_table: $name (load $(load)) ..." >&2
  "$@" >"$logs/$name.out" 2>"$logs/$name.err" || echo "speed_table: $name ended with status $?" >&2
}

# --- The rows ------------------------------------------------------------------------------

# Key-up to text: one run of the pipeline bench for every dictation row chosen.
run_dictation() {
  local cases=() name
  for name in "${dictation_rows[@]}"; do
    [[ -n "${dictation_cases[$name]}" ]] && cases+=("${dictation_cases[$name]}")
  done
  local at
  at="$(load)"
  local IFS=,
  TOVIK_BENCH_ONLY="${cases[*]:-none}" TOVIK_BENCH_IDLE=0 TOVIK_BENCH_ROUNDS="$rounds" \
    run_logged dictation "${unpinned[@]}" "$build/bench/bench_dictation_pipeline"
  unset IFS
  local out="$logs/dictation.out"
  # The first table: p50 p90 max | the bare programs; the second: the warm case beside.
  every() { awk -v g="$1" '/every round/ { on = 1; next } /^\(goal/ { on = 0 } on && $1 == g { print $4, $5, $6, $8, $9 }' "$out"; }
  beside() { awk -v g="$1" '/Beside the warm case/ { on = 1; next } on && $1 == g { print $7, $8, $9; exit }' "$out"; }
  local p50 p90 max cont batch warm w50 w90
  for name in "${dictation_rows[@]}"; do
    case "$name" in
      warm)
        for group in recordings 30s 120s; do
          read -r p50 p90 max cont batch <<<"$(every "$group")"
          emit "key-up to text, warm ($group)" "p90 < 500 ms" "p50 $(num "$p50") / p90 $(num "$p90") ms (max $(num "$max"))" \
            "bare pocketsphinx on the ended take: continuous $(num "$cont"), batch $(num "$batch") ms" "$at"
        done ;;
      short|last-word|pause|start)
        local groups
        case "$name" in
          short) groups="short" ;;
          last-word) groups="last-word" ;;
          pause) groups="after-release" ;;
          start) groups="fresh-process fresh-process-no-mean" ;;
        esac
        for group in $groups; do
          read -r p50 p90 max _ <<<"$(every "$group")"
          read -r warm w50 w90 <<<"$(beside "$group")"
          local label
          case "$group" in
            short) label="short dictation (1.0-2.5 s)" ;;
            last-word) label="released at the last word" ;;
            after-release) label="first after a pause (the pool's release time)" ;;
            fresh-process) label="first after the program starts (fresh process, the data folder's mean)" ;;
            fresh-process-no-mean) label="first after the program starts (fresh process, no mean)" ;;
          esac
          local reference="warm ${warm:-?}: p50 $(num "$w50") / p90 $(num "$w90") ms"
          if [[ "$group" == after-release ]]; then
            reference+="; $(grep -m1 '^An idle loaded decoder' "$out" | sed 's/^An idle loaded decoder: /idle decoder /')"
          fi
          emit "$label" "p90 < 500 ms" "p50 $(num "$p50") / p90 $(num "$p90") ms (max $(num "$max"))" "$reference" "$at"
        done ;;
    esac
  done
}

# The program in the tray on a desktop of its own, as a user has it (no QA mode: the dictation
# goes the microphone road) over 50,000 dictations: at start, after one dictation, and a minute
# after its window was opened by a second launch and closed. The figures are resident memory,
# what the goals are judged on, with the proportional and the anonymous part beside.
run_tray() { tray_rows tray ""; }

# The same with the default Whisper model as the engine (downloaded first): prepared in the
# background at the start, its weights out of the process until the press and again after the
# idle release.
run_tray_whisper() {
  local folder
  folder="$("$build/tools/tovik-fetch-model" openai/whisper-base.en 2>/dev/null)" || { echo "speed_table: no Whisper model" >&2; return; }
  TOVIK_ON_DEVICE_MODEL="$folder" tray_rows tray-whisper ", Whisper base.en"
}

# The tray rows of one run: its log's name, and what the rows' labels add.
tray_rows() {
  local name="$1" engine="$2" at
  at="$(load)"
  local wav=/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0880.wav
  run_logged "$name" "${unpinned[@]}" "$here/tests/desktop/run_desktop.sh" "$build/tests/desktop/idle_memory" \
    "$build/src/app/tovik" --real "$build/tests/desktop/make_history" "$wav" 50000 "$tray_minutes"
  memory() {
    awk -v at="$1" 'index($0, at) { for (i = 1; i <= NF; i++) { if ($i == "RSS") r = $(i + 1); if ($i == "PSS") p = $(i + 1); if ($i == "anonymous") a = $(i + 1) } print r, p, a; exit }' "$logs/$name.out"
  }
  local rss pss anon bare_rss bare_pss bare_anon last
  read -r bare_rss bare_pss bare_anon <<<"$(memory "a bare Qt 6 program")"
  local bare="a bare Qt 6 program on the same desktop: $(num "$bare_rss" 1) MB (PSS $(num "$bare_pss" 1), anonymous $(num "$bare_anon" 1))"
  shown() { printf '%s MB (PSS %s, anonymous %s)' "$(num "$1" 1)" "$(num "$2" 1)" "$(num "$3" 1)"; }
  read -r rss pss anon <<<"$(memory "5 s after the start")"
  emit "memory in the tray at start, 50,000 dictations$engine" "<= 60 MB" "$(shown "$rss" "$pss" "$anon")" "$bare" "$at"
  # After the celebrations' first check (20 s), and the card it may show.
  read -r rss pss anon <<<"$(memory "30 s after the start")"
  emit "memory in the tray 30 s after the start, 50,000$engine" "<= 60 MB" "$(shown "$rss" "$pss" "$anon")" "$bare" "$at"
  last="$(grep 'after the dictation' "$logs/$name.out" | tail -1 | sed 's/^\[idle-memory\] *//; s/ *RSS.*//')"
  read -r rss pss anon <<<"$(memory "${last:-none}")"
  emit "memory in the tray ${last:-after a dictation}, 50,000$engine" "<= 60 MB" "$(shown "$rss" "$pss" "$anon")" "$bare" "$at"
  read -r rss pss anon <<<"$(memory "a minute after the close")"
  emit "memory in the tray a minute after the window closed, 50,000$engine" "<= 80 MB" "$(shown "$rss" "$pss" "$anon")" "$bare" "$at"
}

# The first dictation with the Whisper model, key-up to text on the engine's live road: the first
# of a fresh process (prepared in the background, pressed 2 s after the start) and the first after
# the idle release, beside the warm ones of the same process.
run_first_whisper() {
  local at folder
  at="$(load)"
  folder="$("$build/tools/tovik-fetch-model" openai/whisper-base.en 2>/dev/null)" || { echo "speed_table: no Whisper model" >&2; return; }
  TOVIK_ON_DEVICE_MODEL="$folder" TOVIK_BENCH_FIRST=1 run_logged first-whisper "${unpinned[@]}" "$build/bench/bench_whisper_release"
  local first warm release
  read -r first warm release <<<"$(awk '/ first / { for (i = 1; i <= NF; i++) { if ($i == "first") f = $(i + 1); if ($i == "p50") w = $(i + 1); if ($i == "release") r = $(i + 1) } print f, w, r }' "$logs/first-whisper.out")"
  emit "first dictation after the start, Whisper base.en" "<= warm" "$(num "$first") ms" "warm p50 $(num "$warm") ms" "$at"
  emit "first dictation after the idle release, Whisper base.en" "<= warm" "$(num "$release") ms" "warm p50 $(num "$warm") ms" "$at"
}

# The same with pocketsphinx, whose decoder the program does not load before the press: the
# first dictation of a fresh process as it meets that, beside the warm ones.
run_first_pocketsphinx() {
  local at first warm release
  at="$(load)"
  TOVIK_BENCH_FIRST=1 TOVIK_BENCH_ENGINES=pocketsphinx TOVIK_BENCH_PREPARE=0 \
    run_logged first-pocketsphinx "${unpinned[@]}" "$build/bench/bench_whisper_release"
  read -r first warm release <<<"$(awk '/ first / { for (i = 1; i <= NF; i++) { if ($i == "first") f = $(i + 1); if ($i == "p50") w = $(i + 1); if ($i == "release") r = $(i + 1) } print f, w, r }' "$logs/first-pocketsphinx.out")"
  emit "first dictation after the start, pocketsphinx (loaded at the press)" "<= warm" "$(num "$first") ms" "warm p50 $(num "$warm") ms" "$at"
  emit "first dictation after the idle release, pocketsphinx" "<= warm" "$(num "$release") ms" "warm p50 $(num "$warm") ms" "$at"
}

# The main window over 50,000 dictations, with the tray and the X connection.
run_window_memory() {
  local at
  at="$(load)"
  local results="$logs/window-memory.json"
  run_logged window-memory "${unpinned[@]}" "$build/bench/bench_history_memory" --benchmark_filter='^BM_MainWindowMemory' \
    --benchmark_out="$results" --benchmark_out_format=json
  local c=BM_MainWindowMemory
  local before="the tray before the window: $(num "$(value "$results" $c before_MB)" 1) MB (anonymous $(num "$(value "$results" $c before_anon_MB)" 1))"
  emit "window memory over 50,000, open after every page" "<= 150 MB" \
    "$(num "$(value "$results" $c open_MB)" 1) MB (anonymous $(num "$(value "$results" $c open_anon_MB)" 1), peak $(num "$(value "$results" $c open_peak_MB)" 0))" \
    "$before" "$at"
  emit "window memory over 50,000, a minute after close" "<= 80 MB" \
    "$(num "$(value "$results" $c closed_60s_MB)" 1) MB (anonymous $(num "$(value "$results" $c closed_60s_anon_MB)" 1))" "$before" "$at"
}

# A History search keystroke over the whole window at 50,000.
run_search_keystroke() {
  local at
  at="$(load)"
  local results="$logs/search-keystroke.json"
  run_logged search-keystroke "${unpinned[@]}" "$build/bench/bench_history_page" \
    --benchmark_filter='^(BM_WindowSearchKeystroke|BM_ShellLikeSearch)' --benchmark_out="$results" --benchmark_out_format=json
  local c=BM_WindowSearchKeystroke
  emit "History search keystroke over 50,000, the list changed on screen" "< 50 ms, main thread < 16 ms" \
    "worst key to shown list $(num "$(value "$results" $c window_shown_worst_ms)" 1) ms; main thread's longest turn $(num "$(value "$results" $c window_main_turn_ms)" 1) ms (its CPU $(num "$(value "$results" $c window_main_turn_cpu_ms)" 1)); whole answer $(num "$(value "$results" $c window_whole_worst_ms)" 0) ms" \
    "sqlite3 shell, plain LIKE: worst $(num "$(value "$results" BM_ShellLikeSearch shell_like_worst_ms)" 0) ms" "$at"
}

# The phrases that find rows and the rare pair through the store at 100,000.
run_search_phrase() {
  local at
  at="$(load)"
  local results="$logs/search-phrase.json"
  run_logged search-phrase "${unpinned[@]}" "$build/bench/bench_history_store" \
    --benchmark_filter='^(storeSearchFoundPhrase|storeSearchTwoLetters|storeSearchTwoLettersFirstAnswer|shellSearchWord)/100000|^storeSearchTyped/' \
    --benchmark_out="$results" --benchmark_out_format=json
  ms() { local us; us="$(value "$results" "^$1" real_time)"; [[ -n "$us" ]] && num "$(awk -v u="$us" 'BEGIN { print u / 1000 }')" 2 || printf '?'; }
  local shell="sqlite3 shell, plain LIKE scan of a word: $(ms shellSearchWord/100000) ms"
  local phrases="" i label
  for i in 0 1 2 3; do
    label="$(awk -v row="^storeSearchFoundPhrase/100000/$i$" '$1 == "\"name\":" { n = $2; gsub(/[",]/, "", n); within = n ~ row; next }
      within && $1 == "\"label\":" { sub(/^[^:]*: "/, ""); sub(/",?$/, ""); print; exit }' "$results")"
    phrases+="${phrases:+; }\"${label:-?}\" $(ms "storeSearchFoundPhrase/100000/$i$") ms ($(num "$(value "$results" "^storeSearchFoundPhrase/100000/$i$" rows)") rows)"
  done
  emit "phrases of common words that find rows, 100k" "< 20 ms" "$phrases" "$shell" "$at"
  # Every key of the phrases typed in the History field, over the generated history: the worst.
  local typed
  typed="$(awk '$1 == "\"name\":" { n = $0; sub(/^[^:]*: "/, "", n); sub(/",?$/, "", n); within = n ~ /^storeSearchTyped\//; next }
    within && $1 == "\"real_time\":" { v = $2; gsub(/,/, "", v); if (v + 0 > worst) { worst = v + 0; at = n } within = 0 }
    END { if (at != "") printf "worst key %.2f ms (%s)", worst / 1000, at }' "$results")"
  emit "each key of the typed phrases, generated history 100k" "< 20 ms" "${typed:-?}" "$shell" "$at"
  emit "two letters that match nothing, 100k" "< 20 ms" \
    "whole $(ms storeSearchTwoLetters/100000) ms ($(num "$(value "$results" '^storeSearchTwoLetters/100000' rows)") rows); to its first answer $(ms storeSearchTwoLettersFirstAnswer/100000) ms" \
    "$shell" "$at"
}

# The real program's memory with its window over 50,000, measured from outside (window_memory.sh:
# opened by a second copy, every page clicked, three searches typed, closed): resident memory
# (RSS) with its anonymous part, beside a bare Qt 6 program on the same desktop.
run_window_memory_seen() {
  local at
  at="$(load)"
  run_logged window-memory-seen "${unpinned[@]}" "$here/bench/window_memory.sh" "$build" 50000
  window_rows window-memory-seen "(seen)" "$at"
}

# The same out of QA mode after a real dictation with the default Whisper model (downloaded
# first): the recording played into the desktop's microphone while the key is held, the window
# opened 2 s after the text, while the engine that made it is still loaded.
run_window_memory_whisper() {
  local at folder
  at="$(load)"
  folder="$("$build/tools/tovik-fetch-model" openai/whisper-base.en 2>/dev/null)" || { echo "speed_table: no Whisper model" >&2; return; }
  TOVIK_ON_DEVICE_MODEL="$folder" run_logged window-memory-whisper "${unpinned[@]}" "$here/bench/window_memory.sh" --real "$build" 50000
  local out="$logs/window-memory-whisper.out" rss anon
  read -r rss anon <<<"$(window_step "$out" 'after a real dictation')"
  emit "over 50,000, 2 s after a real dictation, Whisper base.en (seen)" "" "RSS $(num "$rss" 1) MB (anonymous $(num "$anon" 1))" \
    "$(window_bare "$out")" "$at"
  window_rows window-memory-whisper "after a real dictation, Whisper base.en (seen)" "$at"
}

# RSS and the anonymous part of the first step of window_memory.sh's log $1 that names $2.
window_step() { awk -v at="$2" 'index($0, at) { for (i = 1; i <= NF; i++) { if ($i == "RSS") r = $(i + 1); if ($i == "anonymous") a = $(i + 1) } print r, a; exit }' "$1"; }
# The same of the steps matching the pattern $2, the largest.
window_worst() { grep "$2" "$1" | awk '{ for (i = 1; i <= NF; i++) { if ($i == "RSS") r = $(i + 1); if ($i == "anonymous") a = $(i + 1) } print r, a }' | sort -g | tail -1; }
window_bare() {
  local bare_rss bare_anon
  read -r bare_rss bare_anon <<<"$(window_step "$1" 'a bare Qt 6 program')"
  echo "a bare Qt 6 program on the same desktop: RSS $(num "$bare_rss" 1) MB (anonymous $(num "$bare_anon" 1))"
}

# The goals' rows of a window_memory.sh run: its log's name, what the labels add, the load.
window_rows() {
  local out="$logs/$1.out" label="$2" at="$3" rss anon bare
  bare="$(window_bare "$out")"
  read -r rss anon <<<"$(window_worst "$out" '\] after ')"
  emit "window open over 50,000, after every page $label, worst" "<= 150 MiB" "RSS $(num "$rss" 1) MB (anonymous $(num "$anon" 1))" "$bare" "$at"
  read -r rss anon <<<"$(window_worst "$out" 'searched')"
  emit "window open over 50,000, after three searches $label, worst" "<= 150 MiB" "RSS $(num "$rss" 1) MB (anonymous $(num "$anon" 1))" "$bare" "$at"
  read -r rss anon <<<"$(window_step "$out" 'Insights after the searches')"
  emit "window open over 50,000, another page after the searches $label" "<= 150 MiB" "RSS $(num "$rss" 1) MB (anonymous $(num "$anon" 1))" "$bare" "$at"
  read -r rss anon <<<"$(window_step "$out" 'a minute after the close')"
  emit "over 50,000, a minute after the window's close $label" "<= 80 MiB" "RSS $(num "$rss" 1) MB (anonymous $(num "$anon" 1))" "$bare" "$at"
}

# The History search keystroke over 100,000 seen from outside on two cores: keys typed through
# XTest to the first changed pixels of the list, beside a bare Qt 6 line edit over a list view
# of the same texts, key for key, and the sqlite3 shell's plain LIKE scan of each query.
run_search_seen() {
  local history="$logs/search-seen-history.sqlite"
  "${unpinned[@]}" "$build/tests/desktop/make_history" "$history" 100000 >/dev/null
  local at
  at="$(load)"
  run_logged search-seen "${unpinned[@]}" dbus-run-session -- "$build/bench/bench_search_keystroke_seen" \
    --tovik "$build/src/app/tovik" --bare "$build/bench/bare_qt_search" --history "$history" \
    --cores "${TOVIK_SEEN_CORES:-0,1}" --rounds "${TOVIK_SEARCH_ROUNDS:-2}" --log "$logs/search-seen-tovik.log"
  local out="$logs/search-seen.out" shell
  shell="$(sed -n 's/^shell \(.*\): plain LIKE scan \(.*\)$/\1 \2/p' "$out" | paste -sd ';' - | sed 's/;/; /g')"
  # "search <case>: key to changed list A (n unchanged) | bare Qt B (m unchanged) | ratio ..."
  sed -n 's/^search \([^:]*\): key to changed list \(.*\) | bare Qt \(.*\) | \(ratio .*\)$/\1|\2|\3|\4/p' "$out" |
    while IFS='|' read -r case ours theirs ratio; do
      echo "| History search keystroke seen at 100k, $case, cores ${TOVIK_SEEN_CORES:-0,1} | p90 < 50 ms, <= 2x bare Qt | key to changed list: $ours | bare Qt: $theirs; $ratio | $at |"
    done >"$logs/search-seen.rows"
  mapfile -t -O "${#table[@]}" table <"$logs/search-seen.rows"
  emit "the same queries in the sqlite3 shell, 100k" "" "" "${shell:-?}" "$at"
  rm -f "$history"
}

# The Insights reload with its read, and the first range switch, on one core.
run_insights() {
  local at
  at="$(load)"
  local results="$logs/insights-reload.json"
  run_logged insights-reload "${pinned[@]}" "$build/bench/bench_insights_reload" --benchmark_filter='^reload/50000/' \
    --benchmark_out="$results" --benchmark_out_format=json
  local window_results="$logs/main-window.json"
  run_logged main-window "${pinned[@]}" "$build/bench/bench_main_window" --benchmark_out="$window_results" --benchmark_out_format=json
  emit "Insights reload with its read, one core, 50k" "< 1 s" \
    "$(num "$(value "$results" reload total_ms)") ms (CPU $(num "$(value "$results" reload total_cpu_ms)"); the read $(num "$(value "$results" reload read_ms)"))" \
    "the window model's whole load, one core: $(num "$(value "$window_results" . load_ms)") ms" "$at"
  at="$(load)"
  local page_results="$logs/insights-page.json"
  run_logged insights-page "${pinned[@]}" "$build/bench/bench_insights_page" \
    --benchmark_filter='^(BM_InsightsFirstSwitch|BM_InsightsSwitch)/' --benchmark_out="$page_results" --benchmark_out_format=json
  emit "Insights first range switch, one core, 50k" "< 1 s" \
    "month $(num "$(value "$page_results" BM_InsightsFirstSwitch worst_ms)" 1) ms, year $(num "$(value "$page_results" BM_InsightsFirstSwitch year_worst_ms)" 1) ms (worst)" \
    "a later switch: worst $(num "$(value "$page_results" BM_InsightsSwitch worst_ms)" 1), mean $(num "$(value "$page_results" BM_InsightsSwitch mean_ms)" 1) ms" "$at"
}

# Page switches over 50,000 as the user sees them: click to the first frame with data.
run_switch() {
  local history="$logs/switch-history.sqlite"
  "${unpinned[@]}" "$build/tests/desktop/make_history" "$history" 50000 >/dev/null
  local how at
  for how in pinned unpinned; do
    at="$(load)"
    local -n cores="$how"
    TOVIK_BENCH_DB="$history" TOVIK_BENCH_ROUNDS=3 run_logged "switch-$how" "${cores[@]}" "$build/src/app/tovik" --switch-bench
    # "  Page  data D first F ... process P ... round 1: data D first F ...": the warm medians, then the first visit.
    awk '
      function after(text, word,   n, w, i) { n = split(text, w, " "); for (i = 1; i < n; i++) if (w[i] == word) return w[i + 1]; return "?" }
      /round 1: data/ { split($0, part, "round 1:"); page = part[1]; sub(/^ +/, "", page); sub(/ +data .*/, "", page)
                        print page "|" after(part[2], "data") "|" after(part[1], "data") "|" after(part[2], "first") "|" after(part[1], "first") "|" after(part[1], "process") }' \
      "$logs/switch-$how.out" "$logs/switch-$how.err" |
      while IFS='|' read -r page first warm first_skeleton warm_skeleton process; do
        echo "| page switch at 50k, $page, $how | < 50 ms | first $first / warm $warm ms | the page's first frame at all: $first_skeleton / $warm_skeleton ms; every thread's CPU in the 600 ms after (warm): $process ms | $at |"
      done >"$logs/switch-$how.rows"
    mapfile -t -O "${#table[@]}" table <"$logs/switch-$how.rows"
  done
  rm -f "$history"
}

# Page switches over 50,000 seen from outside on two cores (0,1, or TOVIK_SEEN_CORES): the press sent through XTest
# to the first changed pixels of the page on the X server, beside a bare Qt 6 window with a
# stacked widget on a display of its own, press for press. The rows above are the program's
# own timers of the same switches, its breakdown. The same run opens the window again from the
# running copy (`tovik --show-window`), beside the bare program's start to its first frame.
run_switch_seen() {
  local history="$logs/switch-seen-history.sqlite"
  "${unpinned[@]}" "$build/tests/desktop/make_history" "$history" 50000 >/dev/null
  local at
  at="$(load)"
  local pair="${TOVIK_SEEN_CORES:-0,1}"
  run_logged switch-seen "${unpinned[@]}" dbus-run-session -- "$build/bench/bench_page_switch_seen" \
    --tovik "$build/src/app/tovik" --bare "$build/bench/bare_qt_pages" --history "$history" --cores "$pair" \
    --rounds "${TOVIK_SWITCH_ROUNDS:-5}" --opens "${TOVIK_OPEN_ROUNDS:-5}" --follows "${TOVIK_FOLLOW_ROUNDS:-2}" \
    --log "$logs/switch-seen-tovik.log"
  # "switch Page: first change p50 A / p90 B / max C ms | bare Qt p50 D / p90 E / max F ms | ratio p50 G p90 H; settled ..."
  sed -n 's/^switch \([^:]*\): first change \(.*\) | bare Qt \(.*\) | ratio \(.*\); settled \(.*\) | bare Qt \(.*\)$/\1|\2|\3|\4|\5|\6/p' \
    "$logs/switch-seen.out" |
    while IFS='|' read -r page ours theirs ratio settled bare_settled; do
      echo "| page switch seen at 50k, $page, cores $pair | p90 < 50 ms, <= 2x bare Qt | press to changed pixels: $ours; settled $settled | bare Qt: $theirs; settled $bare_settled; ratio $ratio | $at |"
    done >"$logs/switch-seen.rows"
  mapfile -t -O "${#table[@]}" table <"$logs/switch-seen.rows"
  # "follow: second press 5 ms after a switch, to its page shown A | bare Qt B | ratio p50 R p90 S"
  local followed bare_followed follow_ratio
  IFS='|' read -r followed bare_followed follow_ratio <<<"$(sed -n 's/^follow: second press 5 ms after a switch, to its page shown \(.*\) | bare Qt \(.*\) | \(ratio .*\)$/\1|\2|\3/p' "$logs/switch-seen.out")"
  emit "second press 5 ms after a page switch, to its page shown, cores $pair" "<= 2x bare Qt" \
    "${followed:-?}" "bare Qt: ${bare_followed:-?}; ${follow_ratio:-}" "$at"
  # "open: tovik --show-window to the first painted frame A | bare Qt start to its first frame B | ratio p50 R"
  local opened bare_start ratio
  IFS='|' read -r opened bare_start ratio <<<"$(sed -n 's/^open: tovik --show-window to the first painted frame \(.*\) | bare Qt start to its first frame \(.*\) | \(ratio .*\)$/\1|\2|\3/p' "$logs/switch-seen.out")"
  emit "window opened from the running copy over 50,000 (tovik --show-window), cores $pair" "< 300 ms to the first frame" \
    "${opened:-?}" "bare Qt start to its first frame: ${bare_start:-?}; ${ratio:-}" "$at"
  rm -f "$history"
}

# The same page switches on Wayland: the program native on a headless sway of its own (run as
# the user nobody), the press sent through a virtual pointer, timed to the compositor's first
# frame that shows the page changed (screencopy), beside the bare Qt 6 window on a sway of its
# own, press for press. The compositors and the programs run on the same two cores. The same
# run opens the window again from the running copy (`tovik --show-window`) to the compositor's
# first frame that shows it painted, beside the bare program's start to its first frame.
run_switch_seen_wayland() {
  local history="$logs/switch-seen-wayland-history.sqlite"
  "${unpinned[@]}" "$build/tests/desktop/make_history" "$history" 50000 >/dev/null
  local at
  at="$(load)"
  local pair="${TOVIK_SEEN_CORES:-0,1}"
  run_logged switch-seen-wayland "${unpinned[@]}" dbus-run-session -- "$build/bench/bench_page_switch_seen_wayland" \
    --tovik "$build/src/app/tovik" --bare "$build/bench/bare_qt_pages" --history "$history" --cores "$pair" \
    --rounds "${TOVIK_SWITCH_ROUNDS:-5}" --opens "${TOVIK_OPEN_ROUNDS:-5}" --log "$logs/switch-seen-wayland-tovik.log"
  # The same lines as the X11 row's.
  sed -n 's/^switch \([^:]*\): first change \(.*\) | bare Qt \(.*\) | ratio \(.*\); settled \(.*\) | bare Qt \(.*\)$/\1|\2|\3|\4|\5|\6/p' \
    "$logs/switch-seen-wayland.out" |
    while IFS='|' read -r page ours theirs ratio settled bare_settled; do
      echo "| page switch seen on Wayland (sway) at 50k, $page, cores $pair | p90 < 50 ms, <= 2x bare Qt | press to the compositor's changed frame: $ours; settled $settled | bare Qt: $theirs; settled $bare_settled; ratio $ratio | $at |"
    done >"$logs/switch-seen-wayland.rows"
  mapfile -t -O "${#table[@]}" table <"$logs/switch-seen-wayland.rows"
  local opened bare_start ratio
  IFS='|' read -r opened bare_start ratio <<<"$(sed -n 's/^open: tovik --show-window to the first painted frame \(.*\) | bare Qt start to its first frame \(.*\) | \(ratio .*\)$/\1|\2|\3/p' "$logs/switch-seen-wayland.out")"
  emit "window opened from the running copy over 50,000 on Wayland (sway, tovik --show-window), cores $pair" \
    "< 300 ms to the first frame" "${opened:-?}" "bare Qt start to its first frame: ${bare_start:-?}; ${ratio:-}" "$at"
  rm -f "$history"
}

# The History search keystroke over 100,000 on Wayland: keys typed through a virtual keyboard
# into the program native on a headless sway, timed to the compositor's first frame that shows
# the list changed, beside the bare Qt 6 line edit on a sway of its own, key for key, and the
# sqlite3 shell's plain LIKE scan of each query.
run_search_seen_wayland() {
  local history="$logs/search-seen-wayland-history.sqlite"
  "${unpinned[@]}" "$build/tests/desktop/make_history" "$history" 100000 >/dev/null
  local at
  at="$(load)"
  local pair="${TOVIK_SEEN_CORES:-0,1}"
  run_logged search-seen-wayland "${unpinned[@]}" dbus-run-session -- "$build/bench/bench_search_keystroke_seen_wayland" \
    --tovik "$build/src/app/tovik" --bare "$build/bench/bare_qt_search" --history "$history" \
    --cores "$pair" --rounds "${TOVIK_SEARCH_ROUNDS:-2}" --log "$logs/search-seen-wayland-tovik.log"
  local out="$logs/search-seen-wayland.out" shell
  shell="$(sed -n 's/^shell \(.*\): plain LIKE scan \(.*\)$/\1 \2/p' "$out" | paste -sd ';' - | sed 's/;/; /g')"
  sed -n 's/^search \([^:]*\): key to changed list \(.*\) | bare Qt \(.*\) | \(ratio .*\)$/\1|\2|\3|\4/p' "$out" |
    while IFS='|' read -r case ours theirs ratio; do
      echo "| History search keystroke seen on Wayland (sway) at 100k, $case, cores $pair | p90 < 50 ms, <= 2x bare Qt | key to the compositor's changed frame: $ours | bare Qt: $theirs; $ratio | $at |"
    done >"$logs/search-seen-wayland.rows"
  mapfile -t -O "${#table[@]}" table <"$logs/search-seen-wayland.rows"
  emit "the same queries in the sqlite3 shell, 100k (Wayland run)" "" "" "${shell:-?}" "$at"
  rm -f "$history"
}

# --- The run -------------------------------------------------------------------------------

dictation_rows=()
runners=()
for entry in "${chosen[@]}"; do
  IFS='|' read -r name _ runner <<<"$entry"
  [[ "$runner" == dictation ]] && dictation_rows+=("$name")
  in_list "$runner" "$(IFS=,; echo "${runners[*]:-}")" || runners+=("$runner")
done
started="$(date -u '+%Y-%m-%d %H:%M UTC')"
for runner in "${runners[@]}"; do
  "run_$runner"
done

{
  echo "Speed table, $started, $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?') (load: 1/5/15 min when the row's run began; pinned rows ran on core 1)"
  echo
  echo "| row | target | figure | reference | load |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${table[@]}"
} | tee "$logs/table.md"
