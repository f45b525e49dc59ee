# Sourced by the desktop runners (the outer script and the part that runs on the private
# session bus): the test's own home, its sound server, and the small waits they share.

# desktop_fail <words...>: ends the run with the runner's name in front.
desktop_fail() {
  echo "${desktop_name:-desktop} test: $*" >&2
  exit 1
}

# desktop_require <tools...>: each tool is on the path, else the run stops saying which.
desktop_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || desktop_fail "$tool is missing (run scripts/setup.sh)"
  done
}

# desktop_home <work folder> <tovik executable>: every folder a program keeps goes into the work
# folder, nothing of the caller's session is reached, and every outside request fails at a
# closed local port.
desktop_home() {
  local work="$1" variable
  export HOME="$work/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
  export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS PULSE_SERVER QT_QPA_PLATFORM GDK_BACKEND NO_AT_BRIDGE
  export GSETTINGS_BACKEND=memory
  for variable in ALL_PROXY HTTPS_PROXY HTTP_PROXY all_proxy https_proxy http_proxy; do
    export "$variable=http://127.0.0.1:9"
  done
  unset NO_PROXY no_proxy
  export TOVIK_DESKTOP_WORK="$work" TOVIK_EXECUTABLE="$2"
  # The sound server with the virtual microphone (shared with bench/mic_accuracy.sh).
  cp "$desktop_scripts/virtual_microphone.pa" "$work/default.pa"
}

# desktop_show_logs <log files...>: after a failed run, the end of each log there is, the
# program's own logs and its output (where a sanitizer or a crash writes its report).
desktop_show_logs() {
  local log out
  for log in "$@"; do
    [[ -f "$log" ]] && { echo "---- ${log##*/} (last 40 lines)"; tail -n 40 "$log"; }
  done
  for log in "$XDG_STATE_HOME"/Tovik/*.log; do
    [[ -f "$log" ]] && { echo "---- $log (last 80 lines)"; tail -n 80 "$log"; }
  done
  for out in "$TOVIK_DESKTOP_WORK"/*.out; do
    [[ -f "$out" ]] && { echo "---- $(basename "$out") (last 120 lines)"; tail -n 120 "$out"; }
  done
  return 0
}

# desktop_remove <folders...>: removes the run's folders once the programs are gone. The portal's
# document store mounts a file system in the runtime folder, which can outlive the session bus
# for a moment: it is let go first, and a folder that still cannot go fails no test.
desktop_remove() {
  local folder
  for folder in "$@"; do
    if [[ -d "$folder/run/doc" ]]; then
      fusermount3 -u -z "$folder/run/doc" 2>/dev/null || fusermount -u -z "$folder/run/doc" 2>/dev/null || true
    fi
    rm -rf "$folder" 2>/dev/null || { sleep 0.5; rm -rf "$folder" 2>/dev/null; } || echo "${desktop_name:-desktop} test: $folder was left behind" >&2
  done
  return 0
}

# The part on the session bus: each started process is written down and stopped at its end.
desktop_started() { echo "$1" >>"$TOVIK_DESKTOP_WORK/inner.pids"; }
desktop_stop_started() {
  local pid
  if [[ -f "$TOVIK_DESKTOP_WORK/inner.pids" ]]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$TOVIK_DESKTOP_WORK/inner.pids"
  fi
  rm -f "$TOVIK_DESKTOP_WORK/inner.pids"
}

# desktop_waited <seconds> <condition...>: true as soon as the condition holds.
desktop_waited() {
  local tries=$(($1 * 20))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.05; done
  "$@"
}

# The accessibility bus, started with the session's runtime folder so its socket is this
# session's own.
desktop_accessibility_bus() {
  gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
    >/dev/null || desktop_fail "the accessibility bus did not start"
}

desktop_start_sound() {
  pulseaudio -n -F "$TOVIK_DESKTOP_WORK/default.pa" --daemonize=no --exit-idle-time=-1 --log-target=stderr \
    >"$TOVIK_DESKTOP_WORK/pulseaudio.log" 2>&1 &
  desktop_started $!
}

# Waits for the sound server; then a null sink, which renders in blocks as long as its inputs
# allow (up to 2 s when idle) and would make the virtual microphone deliver late and in bursts,
# is kept ticking every 10 ms, as a real microphone does, by a steady stream of silence.
desktop_sound_ready() {
  desktop_waited 20 pactl info >/dev/null 2>&1 || { cat "$TOVIK_DESKTOP_WORK/pulseaudio.log" >&2; desktop_fail "PulseAudio did not start"; }
  pacat --playback --device=vmic --latency-msec=10 --raw --format=s16le --rate=16000 --channels=1 /dev/zero \
    >/dev/null 2>&1 &
  desktop_started $!
}

# desktop_begin <kind>: the run's folder ($work, removed at its end with the folders added to
# desktop_folders), nothing of the caller's display, and the test's own home in it.
desktop_begin() {
  work="$(mktemp -d "${TMPDIR:-/tmp}/tovik-$1.XXXXXX")"
  desktop_folders=("$work")
  trap desktop_end EXIT
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
  desktop_home "$work" "$tovik"
}
desktop_end() {
  desktop_stop_started
  wait 2>/dev/null || true
  desktop_remove "${desktop_folders[@]}"
}

# The part on the private session bus begins with the accessibility bus and the sound server;
# whatever it starts (desktop_started) is stopped at its end.
desktop_session_begin() {
  trap desktop_stop_started EXIT
  desktop_accessibility_bus
  desktop_start_sound
}

# desktop_compositor_up <seconds> <socket> <log> <name>: the compositor's socket is there in time,
# else its log is shown and the run stops.
desktop_compositor_up() {
  desktop_waited "$1" test -S "$2" || { cat "$3" >&2; desktop_fail "$4 did not start"; }
}

# desktop_session_run <program> [arguments...]: once the sound server is ready, the test program;
# its status.
desktop_session_run() {
  desktop_sound_ready
  local status=0
  "$@" || status=$?
  return $status
}

# desktop_run_session <inner script> <compositor log> <program> [arguments...]: the inner part on
# a private session bus; after a failed run the logs. Its status.
desktop_run_session() {
  local inner="$1" log="$2" status=0
  shift 2
  dbus-run-session -- bash "$inner" "$@" || status=$?
  ((status == 0)) || desktop_show_logs "$log"
  return $status
}
