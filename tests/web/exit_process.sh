#!/usr/bin/env bash
# Exit in the real program. VialdexVersion runs on a copy of the program
# folder on a virtual X display with a window manager and is driven with the
# keys a user presses (xdotool): File > Exit must end the process by itself,
# also after the Options or the About window was opened and closed. A
# process that is still running after Exit fails the test (and is ended by
# it).
#   tests/exit_process.sh PROGRAM_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"

program_folder=$(realpath "$1")

copy=$work/program
mkdir "$copy"
cp -a "$program_folder"/. "$copy"/
start_virtual_desktop "$work"

# The shown window of the program with exactly this title.
window() {
  timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name "^$1\$" | head -n 1
}

window_gone() { [ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" || true)" ]; }
wait_until_gone() {
  wait_until 10 window_gone "$1" || fail "the window \"$1\" did not close"
}

# A menu of the main window is open: its popup is a second shown window.
menu_open() { [ "$(xdotool search --onlyvisible --pid "$pid" | wc -l)" -gt 1 ]; }
choose_from_menu() {
  xdotool key "$1"
  wait_until 5 menu_open || fail "the menu of $1 did not open"
  xdotool key "$2"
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

process_ended() { ! kill -0 "$pid" 2>/dev/null; }

# File > Exit, then the process must end without any other help.
exit_and_wait() {
  xdotool windowfocus --sync "$main"
  local started ended
  xdotool key alt+f
  wait_until 5 menu_open || fail "the File menu did not open ($1)"
  started=${EPOCHREALTIME//[!0-9]/}
  xdotool key e
  wait_until 10 process_ended || fail "the program is still running after Exit ($1)"
  ended=${EPOCHREALTIME//[!0-9]/}
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status ($1)"
  echo "ended $(((ended - started) / 1000)) ms after Exit was chosen ($1)"
}

# Nothing else opened.
start_program
exit_and_wait "nothing else opened"

# Tools > Options, closed with Esc.
start_program
choose_from_menu alt+t o
[ -n "$(window Options)" ] || fail "the options window did not open"
xdotool key Escape
wait_until_gone Options
exit_and_wait "options opened and closed"

# Help > About, closed with Enter (OK).
start_program
choose_from_menu alt+h a
[ -n "$(window 'About Vialdex')" ] || fail "the About window did not open"
xdotool key Return
wait_until_gone 'About Vialdex'
exit_and_wait "About opened and closed"
