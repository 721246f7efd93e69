#!/usr/bin/env bash
# The record list in the real program under a real window manager:
# VialdexVersion runs on a copy of the program folder on its own virtual X
# display (Xvfb, openbox) and gets the keys a user presses (xdotool without
# a target window, so through the X server's keyboard).
#  - Ctrl+L in the main window opens "Record List" with the keyboard.
#  - "64197" typed into its search box narrows the list to ACETIC ACID
#    (CAS 64-19-7), which is not the first record; the digit 1 typed there
#    does not run the main window's link key.
#  - Down and Enter move the main window to it (caption "Vialdex"), Esc
#    closes the list and leaves the program running.
#  - Ctrl+D in the main window then deletes ACETIC ACID: the main window
#    stood on the record chosen in the list.
#  - Esc in the main window ends the program while the list is open.
# Only the processes started here are ended.
#   tests/record_list_process.sh PROGRAM_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"

program_folder=$(realpath "$1")
copy=$work/program
home=$work/home
mkdir "$copy" "$home" "$work/bin"
cp -a "$program_folder"/. "$copy"/
database=$copy/Vialdex.mdb
rm -f "$copy/RecordList.ini"
# The desktop's browser only writes down what it is given: a link key that
# ran by mistake shows here.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
touch "$work/opened"

sql() { sqlite3 "$database" "$1"; }

# The sample holds ACETIC ACID, after other records.
[ "$(sql "SELECT count(*) FROM DATA1 WHERE CAS = '64-19-7'")" = 1 ] || fail "the sample holds no ACETIC ACID"
[ "$(sql "SELECT min(rowid) FROM DATA1")" != "$(sql "SELECT rowid FROM DATA1 WHERE CAS = '64-19-7'")" ] ||
  fail "ACETIC ACID is the first record of the sample"
records_at_start=$(sql "SELECT count(*) FROM DATA1")

start_virtual_desktop "$work"

# The shown windows of the program with exactly this title.
windows() { xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null || true; }
count() { windows "$1" | grep -c . || true; }
wait_for_count() { # title, count, what was done
  wait_until 10 count_is "$1" "$2" || fail "expected $2 window(s) \"$1\", found $(count "$1") ($3)"
}
count_is() { [ "$(count "$1")" -eq "$2" ]; }
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

main_title='Vialdex - \(Database Backup Folder Not Defined\)'
PATH="$work/bin:$PATH" HOME=$home "$copy/VialdexVersion" >"$work/program.log" 2>&1 &
pid=$!
wait_for_count "$main_title" 1 "start-up"
main=$(windows "$main_title" | head -n 1)
xdotool windowactivate --sync "$main"

xdotool key ctrl+l
wait_for_count 'Record List' 1 "Ctrl+L in the main window"
list=$(windows 'Record List' | head -n 1)
wait_until 10 is_active "$list" || fail "the record list did not get the keyboard"
echo "ok: Ctrl+L opened the record list"

xdotool type --delay 30 64197
pause 0.5
xdotool key Down Return
wait_for_count Vialdex 1 "Down and Enter in the list"
[ "$(windows Vialdex)" = "$main" ] || fail "a window other than the main one is called \"Vialdex\""
[ ! -s "$work/opened" ] || fail "a key typed into the list ran a link: $(cat "$work/opened")"
echo "ok: typing narrowed the list; Down and Enter moved the main window"

xdotool key Escape
wait_for_count 'Record List' 0 "Esc in the list"
kill -0 "$pid" 2>/dev/null || fail "Esc in the list ended the program"
wait_until 10 is_active "$main" || fail "the main window did not get the keyboard back"
echo "ok: Esc closed the list"

xdotool key ctrl+d
wait_for_count 'Delete Current Record' 1 "Ctrl+D"
xdotool key y
wait_for_count 'Record Delete Message' 1 "the deletion"
xdotool key Return
wait_for_count 'Record Delete Message' 0 "the deletion told"
wait_until 10 is_active "$main" || fail "the main window did not get the keyboard back after the deletion"

# The program ends with Esc in the main window while the list is open.
xdotool key ctrl+l
wait_for_count 'Record List' 1 "Ctrl+L once more"
list=$(windows 'Record List' | head -n 1)
wait_until 10 is_active "$list" || fail "the record list did not get the keyboard again"
xdotool windowactivate --sync "$main"
xdotool key Escape
expect_program_ends Esc

[ "$(sql "SELECT count(*) FROM DATA1 WHERE CAS = '64-19-7'")" = 0 ] ||
  fail "the record deleted was not the one chosen in the list"
[ "$(sql "SELECT count(*) FROM DATA1")" -eq $((records_at_start - 1)) ] || fail "not exactly one record was deleted"
[ "$(sql "SELECT count(*) FROM DATA1_TEXT WHERE CASDigits = '64197'")" = 0 ] ||
  fail "the deleted record is still in the text index"
echo "ok: the record chosen in the list was the one the main window deleted"
