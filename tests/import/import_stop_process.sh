#!/usr/bin/env bash
# An import stopped while it stores, in the real program under a real window
# manager, driven by the keys a user presses (xdotool without a target
# window): Alt+F, D, I, the name of a long CSV file and Enter twice start
# the import. Once the program writes the records into the database file
# (the file grows past its size: SQLite has begun to write pages of the one
# transaction into it), the program is killed with SIGKILL; the database is
# then byte for byte as before once SQLite has rolled back the transaction
# from the journal left behind. The same import started again and cancelled
# with Esc while it stores leaves the file byte for byte as before too.
#   tests/import/import_stop_process.sh PROGRAM_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/import/import_keys.sh"

program_folder=$(realpath "$1")

copy=$work/program
mkdir "$copy"
cp -a "$program_folder"/. "$copy"/
# A backup folder, so that the main window's caption is "Vialdex".
printf '%s\r\n' "$work/BackupVialdex" >"$copy/sc-folder.txt"
database=$copy/Vialdex.mdb
csv=$work/long.csv
# Rows without a problem, so that storing follows the check at once, and
# enough of them that storing takes seconds and outgrows SQLite's cache.
awk 'BEGIN { print "Chemical Name,IUPAC Name,Note";
             for (i = 0; i < 150000; i++)
               printf "Stopped import chemical %d,%d-stopped-import-yl acetate,Row %d of a long file\r\n", i, i, i }' \
  >"$csv"

start_virtual_desktop "$work"
program_log=$work/program.log

active_title() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
title_is() { [ "$(active_title)" = "$1" ]; }
file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
storing_has_begun() { [ "$(file_size "$database")" -gt "$size_before" ]; }
back_to_its_size() { [ "$(file_size "$database")" -eq "$size_before" ]; }
active_window() { xdotool getactivewindow 2>/dev/null || true; }
main_is_active() { [ "$(active_window)" = "$main" ]; }
progress_is_active() { [ "$(active_window)" != "$main" ] && title_is Vialdex; }

# Starts the program, notes the database file as it stands once the program
# has opened it, and starts the import of the long file; returns once the
# records are being written into the database file.
start_storing() {
  "$copy/VialdexVersion" >>"$program_log" 2>&1 &
  pid=$!
  wait_until 30 title_is Vialdex || fail "the main window did not come up"
  main=$(active_window)
  pause 1 # the database is opened once the window shows
  sum_before=$(sha256sum <"$database")
  size_before=$(file_size "$database")
  import_by_keys "$csv"
  wait_until 90 storing_has_begun || fail "the database file did not grow while the records were stored"
}

expect_file_as_before() {
  # Reading the file through SQLite rolls back a transaction left unfinished.
  sqlite3 "$database" "SELECT count(*) FROM DATA1" >/dev/null || fail "sqlite3 cannot read the database $1"
  [ "$(sha256sum <"$database")" = "$sum_before" ] || fail "the database is not as it was before the import $1"
}

start_storing
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
[ -s "$database-journal" ] || fail "no journal was left by the killed import: it was not storing"
[ "$(sha256sum <"$database")" != "$sum_before" ] || fail "the killed import had not written into the database"
expect_file_as_before "after the kill"
echo "ok: killed while storing, the database is as it was"

start_storing
wait_until 10 progress_is_active || fail "no progress window while storing (\"$(active_title)\" is active)"
xdotool key Escape
wait_until 30 back_to_its_size || fail "the database file did not go back to its size after Cancel"
wait_until 10 main_is_active || fail "the main window did not get the keyboard back after Cancel"
[ "$(sha256sum <"$database")" = "$sum_before" ] || fail "the database is not as it was after Cancel"
xdotool key Escape
expect_program_ends "Esc in the main window after Cancel"
expect_file_as_before "after Cancel"
echo "ok: cancelled while storing, the database is as it was"
