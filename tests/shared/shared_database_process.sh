#!/usr/bin/env bash
# Two chemists on one shared database: two VialdexVersion processes, each
# started with --shared on the same PostgreSQL database of a private server
# (tests/support/pg_server.sh), on a virtual X display (Xvfb, openbox) with
# the keys a user presses (xdotool without a target window).
#  - The first start makes the tables in the empty database and says so
#    once; Enter closes that message. The caption names the database.
#  - A second process opens the same database beside the first (the file
#    would be refused as in use), without the message.
#  - The first adds a record (Ctrl+N, the name typed, Ctrl+U); the second
#    has none until F5 reads the records again, then edits it (Ctrl+E,
#    Ctrl+U).
#  - Both open the record for Edit; the second stores first, and the
#    first's Update is refused with a message while his text stays in the
#    window: copied from there and pasted into the second window, it is
#    stored after all.
#  - Esc in each main window ends that program; the records are the
#    server's.
#  - A program started on its file opens the shared database through File >
#    Database > Open Shared Database… (its window filled with keys), for a
#    role that needs a password, typed into the password window; the next
#    start opens it again, and Open Local Database goes back to the file
#    for good. No password is written anywhere.
# Only the processes and the server started here are ended.
#   tests/shared_database_process.sh PROGRAM_FOLDER PG_SERVER_SCRIPT
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"

program_folder=$(realpath "$1")
pg_server=$(realpath "$2")
copy=$work/program
home=$work/home
mkdir "$copy" "$home"
cp -a "$program_folder"/. "$copy"/
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/shared_lab.sh"

start_virtual_desktop "$work"

windows() { xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null || true; }
count() { windows "$1" "$2" | grep -c . || true; }
count_is() { [ "$(count "$1" "$2")" -eq "$3" ]; }
wait_for_count() { # pid, title, count, what was done
  wait_until 10 count_is "$1" "$2" "$3" || fail "expected $3 window(s) \"$2\", found $(count "$1" "$2") ($4)"
}

# The program's message boxes, told from its main window (whose caption
# may be "Vialdex" as well) by their window type.
messages() { # pid [caption, "Vialdex" by default]
  local window
  for window in $(windows "$1" "${2:-Vialdex}"); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$window"
  done
  true
}
message_count_is() { [ "$(messages "$1" "${3:-}" | grep -c .)" -eq "$2" ]; }
wait_for_messages() { # pid, count, what was done [, caption]
  wait_until 10 message_count_is "$1" "$2" "${4:-}" ||
    fail "expected $2 message box(es), found $(messages "$1" "${4:-}" | grep -c .) ($3)"
}

main_title='Vialdex - \(Database Backup Folder Not Defined\) - Shared Database lab on this computer as vialdex_admin'

HOME=$home "$copy/VialdexVersion" --shared "$conninfo" >"$work/first.log" 2>&1 &
pid=$!
program_log=$work/first.log
wait_for_messages "$pid" 1 "the first start on an empty database"
xdotool windowactivate --sync "$(messages "$pid" | head -n 1)"
xdotool key Return
wait_for_messages "$pid" 0 "Enter in the message"
wait_for_count "$pid" "$main_title" 1 "the first start"
[ "$(psql_admin lab 'SELECT count(*) FROM data1')" = 0 ] || fail "the tables were not made empty"
echo "ok: the first start made the tables, said so once, and names the shared database in its caption"

first=$pid
HOME=$home "$copy/VialdexVersion" --shared "$conninfo" >"$work/second.log" 2>&1 &
second=$!
extra_pids+=("$second")
wait_for_count "$second" "$main_title" 1 "the second start"
message_count_is "$second" 0 || fail "the second start told of tables made again"
kill -0 "$first" 2>/dev/null || fail "the first program ended when the second started"
echo "ok: a second process opened the same shared database beside the first"

first_main=$(windows "$first" "$main_title" | head -n 1)
second_main=$(windows "$second" "$main_title" | head -n 1)
stored_names() { psql_admin lab 'SELECT coalesce(string_agg(name, $$|$$ ORDER BY row_id), $$$$) FROM data1'; }
names_are() { [ "$(stored_names)" = "$1" ]; }
wait_for_names() { # names, what was done
  wait_until 10 names_are "$1" || fail "the server holds \"$(stored_names)\", not \"$1\" ($2)"
}

# Clicks at a place in a window (pixels from the top left of its client
# area, menu bar included), as the X server places it.
click_in() { # window, x, y
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
  sleep 0.3
}
name_box() { click_in "$1" 300 96; }
keys() { xdotool key "$@"; sleep 0.3; }

# The first chemist adds a record. New Data sets the caption "Vialdex".
xdotool windowactivate --sync "$first_main"
keys ctrl+n
name_box "$first_main"
xdotool type --delay 20 "WATER"
keys ctrl+u
wait_for_names "WATER" "Ctrl+N, WATER, Ctrl+U in the first window"
echo "ok: the first process added a record"

# The second has no record until F5; Edit then opens the first's record.
xdotool windowactivate --sync "$second_main"
keys F5
keys ctrl+e
name_box "$second_main"
keys End
xdotool type --delay 20 " SECOND"
keys ctrl+u
wait_for_names "WATER SECOND" "F5, Ctrl+E, typed, Ctrl+U in the second window"
echo "ok: after F5 the second process showed and edited the first's record"

# A conflicting edit: both open the record, the second stores first.
xdotool windowactivate --sync "$first_main"
keys ctrl+e
xdotool windowactivate --sync "$second_main"
keys ctrl+e
name_box "$second_main"
keys End
xdotool type --delay 20 " AGAIN"
keys ctrl+u
wait_for_names "WATER SECOND AGAIN" "the second's edit"
xdotool windowactivate --sync "$first_main"
name_box "$first_main"
keys End
xdotool type --delay 20 " FIRST"
keys ctrl+u
wait_for_messages "$first" 1 "the first's Update of a record changed since Edit"
keys Return
wait_for_messages "$first" 0 "Enter in the refusal"
names_are "WATER SECOND AGAIN" || fail "the refused Update stored \"$(stored_names)\""
echo "ok: the conflicting Update was refused"

# The first's text is still in his window: copied, then given up there
# (an empty name and Update, with its message), and pasted into the second.
name_box "$first_main"
keys ctrl+a ctrl+c Delete ctrl+u
wait_for_messages "$first" 1 "Update with the name emptied" ' Record Save Error '
keys Return
wait_for_messages "$first" 0 "Enter in the message" ' Record Save Error '
xdotool windowactivate --sync "$second_main"
keys ctrl+e
name_box "$second_main"
keys ctrl+a ctrl+v ctrl+u
wait_for_names "WATER SECOND FIRST" "the first's text pasted into the second window"
echo "ok: the refused text stayed in the first window"

xdotool windowactivate --sync "$second_main"
xdotool key Escape
wait_until 10 eval '! kill -0 "$second" 2>/dev/null' || fail "Esc did not end the second program"
xdotool windowactivate --sync "$first_main"
xdotool key Escape
expect_program_ends "Esc in the first program"
echo "ok: Esc ended both programs"

# A role that must give its password (scram), beside the trusted ones.
password='lab pass 7'
psql_admin postgres "CREATE ROLE chemist LOGIN SUPERUSER PASSWORD '$password'"
{ echo 'local all chemist scram-sha-256'; cat "$server/data/pg_hba.conf"; } >"$work/pg_hba.conf"
cat "$work/pg_hba.conf" >"$server/data/pg_hba.conf"
psql_admin postgres 'SELECT pg_reload_conf()' >/dev/null

local_title='Vialdex - \(Database Backup Folder Not Defined\)'
chemist_title="$local_title - Shared Database lab on this computer as chemist"
start_without_argument() {
  HOME=$home "$copy/VialdexVersion" >"$work/third.log" 2>&1 &
  pid=$!
  program_log=$work/third.log
}
wait_for_main_window() { # its caption
  wait_for_count "$pid" "$1" 1 "a start without --shared"
  xdotool windowactivate --sync "$(windows "$pid" "$1" | head -n 1)"
}
database_menu() { # the item's underlined letter
  keys alt+f
  keys d
  keys "$1"
}

start_without_argument
wait_for_main_window "$local_title"
database_menu h
wait_for_count "$pid" 'Open Shared Database' 1 "File > Database > Open Shared Database…"
# The focus is in the first empty box, the database's; then back to the
# host, on to the port (kept) and the user.
xdotool type --delay 20 lab
keys shift+Tab shift+Tab ctrl+a
xdotool type --delay 20 "$server"
keys Tab Tab Tab ctrl+a
xdotool type --delay 20 chemist
keys Return
wait_for_count "$pid" 'Open Shared Database' 0 "Open"
wait_for_messages "$pid" 1 "the server asks for the password"
xdotool type --delay 20 "$password"
keys Return
wait_for_count "$pid" "$chemist_title" 1 "the password given"
messages "$pid" | grep -q . && fail "a message after the password"
remembered=$home/.config/Vialdex/SharedDatabase.ini
[ -f "$remembered" ] || fail "the choice was not remembered"
grep -q "database=lab" "$remembered" || fail "the remembered choice names another database: $(cat "$remembered")"
grep -rqF "$password" "$home" "$work"/*.log && fail "the password was written down"
xdotool key Escape
expect_program_ends "Esc after opening the shared database"
echo "ok: Open Shared Database asked for the password and opened the database for the role"

start_without_argument
wait_for_messages "$pid" 1 "the remembered database asks for the password again"
xdotool windowactivate --sync "$(messages "$pid" | head -n 1)"
xdotool type --delay 20 "$password"
keys Return
wait_for_main_window "$chemist_title"
database_menu l
wait_for_count "$pid" "$local_title" 1 "File > Database > Open Local Database"
[ ! -e "$remembered" ] || fail "Open Local Database left the choice remembered"
xdotool key Escape
expect_program_ends "Esc after Open Local Database"
start_without_argument
wait_for_main_window "$local_title"
xdotool key Escape
expect_program_ends "Esc in the file's window"
echo "ok: the next start opened the remembered database; Open Local Database went back to the file for good"
