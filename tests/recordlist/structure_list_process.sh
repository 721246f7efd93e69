#!/usr/bin/env bash
# The record list searching by structure in the real program under a real
# window manager: VialdexVersion runs on a copy of the program folder on
# its own virtual X display (Xvfb, openbox) and gets the keys a user presses
# (xdotool without a target window, so through the X server's keyboard).
#  - Ctrl+L opens the list; Alt+B and Down choose "Structure"; Alt+S goes
#    back to the search box, where "OCC" (ETHANOL written backwards) lists
#    ETHANOL alone with Exact. Down and Enter move the main window to it,
#    Esc closes the list, and Ctrl+D then deletes ETHANOL: the main window
#    stood on the record found by its structure.
#  - A right click on the main window's structure picture and F (its item
#    "&Find Similar Structures") open the list searching for structures
#    similar to the shown record, ACETONE, the focus in the list on ACETONE
#    itself: Enter keeps the main window on it, and Ctrl+D deletes it.
#  - Esc in the main window ends the program.
# The structure table follows both deletions. Only the processes started
# here are ended.
#   tests/structure_list_process.sh PROGRAM_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"

program_folder=$(realpath "$1")
copy=$work/program
home=$work/home
mkdir "$copy" "$home"
cp -a "$program_folder"/. "$copy"/
database=$copy/Vialdex.mdb
rm -f "$copy/RecordList.ini"
program_log=$work/program.log

sql() { sqlite3 "$database" "$1"; }

[ "$(sql "SELECT Name FROM DATA1 ORDER BY rowid LIMIT 1")" = ACETONE ] || fail "the sample does not start with ACETONE"
[ "$(sql "SELECT count(*) FROM DATA1 WHERE SMILES = 'CCO'")" = 1 ] || fail "the sample holds no one ETHANOL"
records_at_start=$(sql "SELECT count(*) FROM DATA1")

start_virtual_desktop "$work"

windows() { xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null || true; }
count() { windows "$1" | grep -c . || true; }
count_is() { [ "$(count "$1")" -eq "$2" ]; }
wait_for_count() { # title, count, what was done
  wait_until 10 count_is "$1" "$2" || fail "expected $2 window(s) \"$1\", found $(count "$1") ($3)"
}
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
delete_shown_record() { # what was done before
  xdotool key ctrl+d
  wait_for_count 'Delete Current Record' 1 "Ctrl+D after $1"
  xdotool key y
  wait_for_count 'Record Delete Message' 1 "the deletion after $1"
  xdotool key Return
  wait_for_count 'Record Delete Message' 0 "the deletion told after $1"
}

main_title='Vialdex - \(Database Backup Folder Not Defined\)'
HOME=$home "$copy/VialdexVersion" >"$program_log" 2>&1 &
pid=$!
wait_for_count "$main_title" 1 "start-up"
main=$(windows "$main_title" | head -n 1)
xdotool windowactivate --sync "$main"

xdotool key ctrl+l
wait_for_count 'Record List' 1 "Ctrl+L in the main window"
list=$(windows 'Record List' | head -n 1)
wait_until 10 is_active "$list" || fail "the record list did not get the keyboard"
xdotool key alt+b Down alt+s
xdotool type --delay 30 OCC
pause 1
xdotool key Down Return
pause 0.5
xdotool key Escape
wait_for_count 'Record List' 0 "Esc in the list"
wait_until 10 is_active "$main" || fail "the main window did not get the keyboard back"
delete_shown_record "the structure search"

xdotool key Up # the first record, ACETONE
pause 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
# The structure picture's middle, below the menu bar.
xdotool mousemove $((X + 340)) $((Y + 540)) click 3
pause 0.5
xdotool key f
wait_for_count 'Record List' 1 "Find Similar Structures"
list=$(windows 'Record List' | head -n 1)
wait_until 10 is_active "$list" || fail "the record list did not get the keyboard from Find Similar Structures"
pause 1
xdotool key Return
pause 0.5
xdotool windowactivate --sync "$main"
delete_shown_record "Find Similar Structures"

xdotool key Escape
expect_program_ends Esc

# The file is the program's alone while it runs: what was deleted is read
# now.
[ "$(sql "SELECT count(*) FROM DATA1 WHERE Name = 'ETHANOL'")" = 0 ] ||
  fail "the record deleted was not ETHANOL, found by its structure"
echo "ok: OCC searched by Exact structure found ETHANOL, and the main window moved to it"
[ "$(sql "SELECT count(*) FROM DATA1 WHERE Name = 'ACETONE'")" = 0 ] ||
  fail "the first record listed by Find Similar Structures was not ACETONE itself"
echo "ok: Find Similar Structures listed ACETONE first, the keyboard in the list"

[ "$(sql "SELECT count(*) FROM DATA1")" -eq $((records_at_start - 2)) ] || fail "not exactly two records were deleted"
[ "$(sql "SELECT count(*) FROM DATA1_STRUCTURE")" = "$(sql "SELECT count(*) FROM DATA1")" ] ||
  fail "the structure table does not hold one row for each record"
[ "$(sql "SELECT count(*) FROM DATA1_STRUCTURE WHERE Canonical IN ('CCO', 'CC(C)=O')")" = 0 ] ||
  fail "a deleted record is still in the structure table"
echo "ok: the structure table followed both deletions"
