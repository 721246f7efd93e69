#!/usr/bin/env bash
# Exit in the real program. VialdexVersion runs on a copy of the program
# folder on a virtual X display (Xvfb) and is driven with the keys a user
# presses (xdotool): File > Exit must end the process by itself, also after
# the Options or the About window was opened and closed. A process that is
# still running after Exit fails the test (and is ended by it).
#   tests/exit_process.sh PROGRAM_FOLDER
set -euo pipefail

program_folder=$(realpath "$1")
if [ -z "${VIALDEX_ON_VIRTUAL_DISPLAY:-}" ]; then
  exec env VIALDEX_ON_VIRTUAL_DISPLAY=1 \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$0" "$@"
fi

copy=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$copy"
}
trap cleanup EXIT
cp -a "$program_folder"/. "$copy"/

fail() { echo "FAIL: $*" >&2; exit 1; }

# The shown window of the program with exactly this title.
window() {
  timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name "^$1\$" | head -n 1
}

wait_until_gone() {
  for _ in $(seq 100); do
    [ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" || true)" ] && return 0
    sleep 0.1
  done
  fail "the window \"$1\" did not close"
}

# The main window's title tells whether a backup folder is defined.
main_title='Vialdex - \(Database Backup Folder Not Defined\)'

start_program() {
  "$copy/VialdexVersion" &
  pid=$!
  main=$(window "$main_title") || fail "the main window did not come up"
  [ -n "$main" ] || fail "the main window did not come up"
  xdotool windowfocus --sync "$main"
}

# File > Exit, then the process must end without any other help.
exit_and_wait() {
  xdotool windowfocus --sync "$main"
  local started ended
  xdotool key alt+f
  sleep 0.3
  started=$(date +%s%N)
  xdotool key e
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the program is still running after Exit ($1)"
  ended=$(date +%s%N)
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($1)"
  echo "ended $(( (ended - started) / 1000000 )) ms after Exit was chosen ($1)"
}

# Nothing else opened.
start_program
exit_and_wait "nothing else opened"

# Tools > Options, closed with Esc.
start_program
xdotool key alt+t
sleep 0.3
xdotool key o
[ -n "$(window Options)" ] || fail "the options window did not open"
xdotool key Escape
wait_until_gone Options
exit_and_wait "options opened and closed"

# Help > About, closed with Enter (OK).
start_program
xdotool key alt+h
sleep 0.3
xdotool key a
[ -n "$(window 'About Vialdex')" ] || fail "the About window did not open"
xdotool key Return
wait_until_gone 'About Vialdex'
exit_and_wait "About opened and closed"
