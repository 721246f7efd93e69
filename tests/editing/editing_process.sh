#!/usr/bin/env bash
# Editing in the real program under a real window manager: VialdexVersion
# runs on a copy of the program folder on its own virtual X display (Xvfb,
# openbox) and is driven with real key presses and clicks (xdotool through
# XTEST, as a keyboard and a mouse).
#  - A save that fails (SQLite cannot make its journal) keeps the new record
#    open: after the message, Update stores it once the cause is gone.
#  - Select All, Cut and Paste in place in a box of several lines, through
#    the X clipboard, stores the value unchanged (no-break space, CR LF,
#    line separator).
#  - The backup folder browser comes up over the Options window, can be
#    cancelled with Esc, and chooses the home folder with Enter.
# Only the processes started here are ended.
#   tests/editing_process.sh PROGRAM_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"

program_folder=$(realpath "$1")
copy=$work/program
home=$work/home
mkdir "$copy" "$home"
cp -a "$program_folder"/. "$copy"/
database=$copy/Vialdex.mdb

start_virtual_desktop "$work"

sql() { sqlite3 "$database" "$1"; }

# The shown windows of the program with exactly this title.
windows() { xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null || true; }
count() { windows "$1" | grep -c . || true; }
has_count() { [ "$(count "$1")" -eq "$2" ]; }
wait_for_count() { # title, count, what was done
  wait_until 10 has_count "$1" "$2" || fail "expected $2 window(s) \"$1\", found $(count "$1") ($3)"
}

# Clicks at a place in a window (pixels from the top left of its client
# area, menu bar included), as the X server places it.
click_in() { # window, x, y
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
  sleep 0.3
}

main_title='Vialdex - \(Database Backup Folder Not Defined\)'
start_program() {
  HOME=$home "$copy/VialdexVersion" >/dev/null 2>&1 &
  pid=$!
  wait_for_count "$main_title" 1 "start-up"
  main=$(windows "$main_title" | head -n 1)
  xdotool windowactivate --sync "$main"
}


# Esc ends the program in Normal mode.
end_program() {
  xdotool key Escape
  wait_until 10 program_ended || fail "the program did not end with Esc"
  wait "$pid" || true
  pid=
}

# A command of the Record menu, chosen with the keyboard (the shortcut keys
# are tested by the key dispatch's own process test).
record_menu() { # the item's underlined letter
  xdotool key alt+r
  sleep 0.3
  xdotool key "$1"
  sleep 0.3
}

start_program

# A failed save, tried again: SQLite cannot make its journal where a folder
# of that name stands (the program has written nothing yet, so it holds no
# journal). New Data sets the caption "Vialdex", which the message box has
# too.
mkdir "$database-journal"
record_menu n
wait_for_count Vialdex 1 "New Data"
click_in "$main" 300 96 # the Chemical Name box
xdotool type --delay 20 "PROCESS TEST"
record_menu u
wait_for_count Vialdex 2 "the save failed: the message is up"
xdotool key Return
wait_for_count Vialdex 1 "the message was closed"
rmdir "$database-journal"
record_menu u
sleep 1
[ "$(count Vialdex)" -eq 1 ] || fail "the second save was not quiet"

# The folder browser, cancelled and then taken with the home folder.
xdotool key alt+t
sleep 0.3
xdotool key o
wait_for_count Options 1 "Tools > Options"
options=$(windows Options | head -n 1)
click_in "$options" 184 108 # Select
wait_for_count 'Browse For Folder' 1 "Select"
xdotool key Escape
wait_for_count 'Browse For Folder' 0 "Esc"
[ ! -e "$copy/sc-folder.txt" ] || fail "the cancelled browser set a folder"
click_in "$options" 184 108
wait_for_count 'Browse For Folder' 1 "Select again"
xdotool key Return
wait_for_count 'Browse For Folder' 0 "Enter"
[ "$(cat "$copy/sc-folder.txt")" = "$home/BackupVialdex"$'\r' ] ||
  fail "the folder chosen was not the home folder: $(cat "$copy/sc-folder.txt")"
[ -d "$home/BackupVialdex" ] || fail "the backup folder was not made"
echo "the folder browser started at the home folder"
xdotool key Escape
wait_for_count Options 0 "Esc in Options"
main_title=Vialdex # a backup folder is set
end_program
[ "$(sql "SELECT count(*) FROM DATA1 WHERE Name = 'PROCESS TEST';")" = 1 ] ||
  fail "the record typed before the failed save was not stored at the second try"
echo "a failed save kept the record open; Update stored it after"

# Select All, Cut and Paste in place through the X clipboard. The first
# record's procedure holds what Qt's own copy would change.
stp="'Assay' || char(160) || 'by GC' || char(13, 10) || 'water' || char(8232) || 'KF'"
sql "UPDATE DATA1 SET STP = $stp WHERE rowid = (SELECT min(rowid) FROM DATA1);"
stored_stp() { sql "SELECT hex(STP) FROM DATA1 WHERE rowid = (SELECT min(rowid) FROM DATA1);"; }
stp_before=$(stored_stp)
start_program
record_menu e
click_in "$main" 300 352 # the STP Outline box
xdotool key ctrl+a ctrl+x
sleep 0.3
xdotool key ctrl+v
sleep 0.3
record_menu u
end_program
[ "$(stored_stp)" = "$stp_before" ] || fail "Cut and Paste in place changed the stored text: $(stored_stp)"
echo "Cut and Paste in place stored the text unchanged"
echo "done"
