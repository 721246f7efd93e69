#!/usr/bin/env bash
# File > Database > Import... in the real program under a real window
# manager, driven by the keys a user presses (xdotool without a target
# window): Alt+F, D, I open the open dialog, the file's name is typed, Enter
# takes the mapping window's matches, Enter closes the message; Esc ends the
# program, and the database file holds the imported records after its own.
#   tests/import/import_process.sh PROGRAM_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/import/import_keys.sh"

program_folder=$(realpath "$1")

copy=$work/program
mkdir "$copy"
cp -a "$program_folder"/. "$copy"/
# A backup folder, so that the main window's caption is "Vialdex".
printf '%s\r\n' "$work/BackupVialdex" >"$copy/sc-folder.txt"
records_at_start=$(sqlite3 "$copy/Vialdex.mdb" "SELECT count(*) FROM DATA1")
csv=$work/lab.csv
printf 'Chemical Name,CAS No.,MW\r\nImportium chloride,,12.5\r\n"Importium, hydrated",,30.25\r\n' >"$csv"

start_virtual_desktop "$work"
program_log=$work/program.log
"$copy/VialdexVersion" >"$program_log" 2>&1 &
pid=$!

active_title() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
active_window() { xdotool getactivewindow 2>/dev/null || true; }
title_is() { [ "$(active_title)" = "$1" ]; }
another_vialdex_window() { [ "$(active_window)" != "$main" ] && title_is Vialdex; }
main_is_active() { [ "$(active_window)" = "$main" ]; }

wait_until 30 title_is Vialdex || fail "the main window did not come up"
main=$(active_window)
pause 1 # the database is opened once the window shows

import_by_keys "$csv"
wait_until 30 another_vialdex_window || fail "no message after the import (\"$(active_title)\")"
xdotool key Return
wait_until 10 main_is_active || fail "the main window did not get the keyboard back"

xdotool key Escape
expect_program_ends Esc

records=$(sqlite3 "$copy/Vialdex.mdb" "SELECT count(*) FROM DATA1")
[ "$records" -eq $((records_at_start + 2)) ] || fail "$records records, not $((records_at_start + 2))"
last=$(sqlite3 -separator '|' "$copy/Vialdex.mdb" "SELECT Name, MolWeight FROM DATA1 ORDER BY rowid DESC LIMIT 2")
[ "$last" = $'Importium, hydrated|30.25\nImportium chloride|12.5' ] || fail "the last records are: $last"
echo "ok: two records imported after $records_at_start"
