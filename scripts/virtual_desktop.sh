# shellcheck shell=bash
# A virtual X display (Xvfb) with a real window manager (openbox), for the
# scripts and tests that run Vialdex as a user sees it. Sourced, not run:
#   source scripts/virtual_desktop.sh
#   start_virtual_desktop WORK_FOLDER   # exports DISPLAY
#   ...
#   stop_virtual_desktop                # in the caller's exit trap
# Debian packages xvfb, openbox and x11-utils.

virtual_desktop_pids=()
virtual_desktop_pause=

# Waits the given seconds without starting a process, which on a busy
# machine takes longer than the pause itself: a read of a line that never
# comes through a pipe that this shell holds open at both ends.
pause() {
  if [ -z "$virtual_desktop_pause" ]; then
    local fifo
    fifo=$(mktemp -u)
    mkfifo -m 600 "$fifo"
    exec {virtual_desktop_pause}<>"$fifo"
    rm -f "$fifo"
  fi
  read -r -t "$1" -u "$virtual_desktop_pause" _ || true
}

# Runs the command every 50 ms until it succeeds; fails after the given
# number of seconds.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
  until "$@"; do
    [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
    pause 0.05
  done
}

# The windows that the window manager has framed, one a line.
client_windows() {
  xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*' || true
}

no_client_window() { [ -z "$(client_windows)" ]; }
some_client_window() { [ -n "$(client_windows)" ]; }

# Openbox misses a window mapped while it is still starting: a small probe
# window is shown until openbox frames it, and then closed again.
window_manager_frames_a_probe() {
  xmessage probe >/dev/null 2>&1 &
  local probe=$! framed=0
  wait_until 1 some_client_window || framed=1
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  return $framed
}

# The server picks a free display number itself and writes it out, so that
# other virtual displays started at the same time cannot take the same one.
start_virtual_desktop() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" 2>/dev/null &
  virtual_desktop_pids+=($!)
  if ! wait_until 10 test -s "$folder/display"; then
    echo "the virtual display did not start" >&2
    return 1
  fi
  DISPLAY=:$(head -n1 "$folder/display")
  export DISPLAY
  openbox >/dev/null 2>&1 &
  virtual_desktop_pids+=($!)
  if ! wait_until 15 window_manager_frames_a_probe || ! wait_until 5 no_client_window; then
    echo "the window manager did not start" >&2
    return 1
  fi
}

# Ends the window manager and the display that start_virtual_desktop started.
stop_virtual_desktop() {
  local i
  for ((i = ${#virtual_desktop_pids[@]} - 1; i >= 0; i--)); do
    kill "${virtual_desktop_pids[i]}" 2>/dev/null || true
    wait "${virtual_desktop_pids[i]}" 2>/dev/null || true
  done
  virtual_desktop_pids=()
}
