#!/usr/bin/env bash
# Two chemists on one shared database: two VialdexVersion processes, each
# started with --shared on the same PostgreSQL database of a private server
# (tests/support/pg_server.sh), on a virtual X display (Xvfb, openbox) with
# the keys a user presses (xdotool without a target window).
#  - The first start makes the tables in the empty database and says so
#    once; Enter closes that message. The caption names the database.
#  - A second process opens the same database beside the first (the file
#    would be refused as in use), without the message.
#  - Esc in each main window ends that program; the records are the
#    server's, untouched.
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
chmod o+x "$work" # the server's user enters its folder in here
server=$work/pg
"$pg_server" start "$server"
stop_server_then_clean_up() {
  "$pg_server" stop "$server" || true
  cleanup
}
trap stop_server_then_clean_up EXIT

psql_admin() { psql "host=$server dbname=$1 user=vialdex_admin" -v ON_ERROR_STOP=1 -qtA -c "$2"; }
psql_admin postgres 'CREATE DATABASE lab'
conninfo="host=$server dbname=lab user=vialdex_admin"

start_virtual_desktop "$work"

windows() { xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null || true; }
count() { windows "$1" "$2" | grep -c . || true; }
count_is() { [ "$(count "$1" "$2")" -eq "$3" ]; }
wait_for_count() { # pid, title, count, what was done
  wait_until 10 count_is "$1" "$2" "$3" || fail "expected $3 window(s) \"$2\", found $(count "$1" "$2") ($4)"
}

main_title='Vialdex - \(Database Backup Folder Not Defined\) - Shared Database lab on this computer as vialdex_admin'

HOME=$home "$copy/VialdexVersion" --shared "$conninfo" >"$work/first.log" 2>&1 &
pid=$!
program_log=$work/first.log
wait_for_count "$pid" Vialdex 1 "the first start on an empty database"
xdotool windowactivate --sync "$(windows "$pid" Vialdex | head -n 1)"
xdotool key Return
wait_for_count "$pid" Vialdex 0 "Enter in the message"
wait_for_count "$pid" "$main_title" 1 "the first start"
[ "$(psql_admin lab 'SELECT count(*) FROM data1')" = 0 ] || fail "the tables were not made empty"
echo "ok: the first start made the tables, said so once, and names the shared database in its caption"

first=$pid
HOME=$home "$copy/VialdexVersion" --shared "$conninfo" >"$work/second.log" 2>&1 &
second=$!
extra_pids+=("$second")
wait_for_count "$second" "$main_title" 1 "the second start"
[ "$(count "$second" Vialdex)" -eq 0 ] || fail "the second start told of tables made again"
kill -0 "$first" 2>/dev/null || fail "the first program ended when the second started"
echo "ok: a second process opened the same shared database beside the first"

xdotool windowactivate --sync "$(windows "$second" "$main_title" | head -n 1)"
xdotool key Escape
wait_until 10 eval '! kill -0 "$second" 2>/dev/null' || fail "Esc did not end the second program"
xdotool windowactivate --sync "$(windows "$first" "$main_title" | head -n 1)"
xdotool key Escape
expect_program_ends "Esc in the first program"
echo "ok: Esc ended both programs"
