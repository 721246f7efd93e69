#!/usr/bin/env bash
# The File > Database commands on a shared database, in the real program on
# a virtual X display (Xvfb, openbox) with the keys a user presses (xdotool
# without a target window), against a private PostgreSQL server
# (tests/support/pg_server.sh):
#  - on the local database, Alt+F, D, Y (Copy to Shared Database) asks for
#    a connection string and copies every record into the empty shared
#    database; a second copy into it is refused and changes nothing;
#  - started with --shared, Ctrl+B writes the shared records into a backup
#    file that opens as a local database, and the program goes on without
#    a restart; Ctrl+F takes that file back as the shared records.
# Only the processes and the server started here are ended.
#   tests/shared_commands_process.sh PROGRAM_FOLDER PG_SERVER_SCRIPT
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"

program_folder=$(realpath "$1")
pg_server=$(realpath "$2")
copy=$work/program
home=$work/home
backups=$work/BackupVialdex
mkdir "$copy" "$home" "$backups"
cp -a "$program_folder"/. "$copy"/
printf '%s\r\n' "$backups" >"$copy/sc-folder.txt"
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/shared_lab.sh"
local_names=$(sqlite3 "$copy/Vialdex.mdb" "SELECT Name FROM DATA1 ORDER BY rowid")
local_count=$(sqlite3 "$copy/Vialdex.mdb" "SELECT count(*) FROM DATA1")
[ "$local_count" -gt 0 ] || fail "the sample database holds no records"
shared_names() { psql_admin lab 'SELECT name FROM data1 ORDER BY row_id'; }

start_virtual_desktop "$work"

active_title() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
active_window() { xdotool getactivewindow 2>/dev/null || true; }
title_is() { [ "$(active_title)" = "$1" ]; }
main_is_active() { [ "$(active_window)" = "$main" ]; }
# A window with the title, neither the one given nor the main window (whose
# title may be the same, "Vialdex").
other_window_titled() {
  local active
  active=$(active_window)
  [ "$active" != "$1" ] && [ "$active" != "$main" ] && title_is "$2"
}

start_program() { # the main window's title, then the program's arguments
  local title=$1
  shift
  program_log=$work/program.log
  HOME=$home "$copy/VialdexVersion" "$@" >"$program_log" 2>&1 &
  pid=$!
  wait_until 30 title_is "$title" || fail "the main window \"$title\" did not come up (\"$(active_title)\")"
  main=$(active_window)
  pause 1 # the database is opened once the window shows
}

# Alt+F, D, Y, the connection string typed, Enter: the message that follows
# has the caption given; Enter closes it.
copy_to_shared() {
  xdotool key alt+f
  pause 0.3
  xdotool key d
  pause 0.3
  xdotool key y
  wait_until 15 title_is "Copy to Shared Database" || fail "Alt+F, D, Y asked for nothing (\"$(active_title)\")"
  local prompt
  prompt=$(active_window)
  pause 0.5
  xdotool type --delay 5 "$conninfo"
  xdotool key Return
  wait_until 30 other_window_titled "$prompt" "$1" || fail "no message \"$1\" after the copy (\"$(active_title)\")"
  xdotool key Return
  wait_until 10 main_is_active || fail "the main window did not get the keyboard back"
}

start_program Vialdex
copy_to_shared "Copy to Shared Database"
[ "$(shared_names)" = "$local_names" ] || fail "the shared records are not the local ones"
echo "ok: Copy to Shared Database copied the $local_count local records"

copy_to_shared Vialdex
[ "$(shared_names)" = "$local_names" ] || fail "a refused copy changed the shared records"
echo "ok: a second copy into the shared database was refused"
xdotool key Escape
expect_program_ends "Esc on the local database"

start_program "Vialdex - Shared Database lab on this computer as vialdex_admin" --shared "$conninfo"
xdotool key ctrl+b
wait_until 30 other_window_titled "$main" "Backup Database Message" || fail "Ctrl+B told nothing (\"$(active_title)\")"
xdotool key Return
wait_until 10 main_is_active || fail "the main window did not get the keyboard back after the backup"
backup=$(find "$backups" -name 'Vialdex*.mdb')
[ "$(printf '%s\n' "$backup" | grep -c .)" -eq 1 ] || fail "not one backup file: $backup"
[ "$(sqlite3 "$backup" "SELECT Name FROM DATA1 ORDER BY rowid")" = "$local_names" ] ||
  fail "the backup does not hold the shared records"
kill -0 "$pid" 2>/dev/null || fail "the program ended after the backup"
echo "ok: Ctrl+B wrote the shared records into $(basename "$backup") without a restart"

psql_admin lab "DELETE FROM data1 WHERE row_id = (SELECT min(row_id) FROM data1)"
xdotool key ctrl+f
wait_until 15 title_is "Select Database Backup File" || fail "Ctrl+F opened no file dialog (\"$(active_title)\")"
dialog=$(active_window)
pause 0.5
xdotool type --delay 5 "$backup"
xdotool key Return
wait_until 30 other_window_titled "$dialog" "Select Database Message" || fail "no message after Ctrl+F (\"$(active_title)\")"
xdotool key Return
wait_until 10 main_is_active || fail "the main window did not get the keyboard back after Select Database"
[ "$(shared_names)" = "$local_names" ] || fail "Select Database did not bring back the backup's records"
echo "ok: Ctrl+F replaced the shared records by the backup's"

xdotool key Escape
expect_program_ends "Esc on the shared database"
