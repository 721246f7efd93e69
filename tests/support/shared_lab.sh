# The shared database "lab" on a private PostgreSQL server of the test's own,
# for the process tests of the shared database; sourced after
# process_test.sh, with $work made and $pg_server naming
# tests/support/pg_server.sh. Sets $server (its folder, which holds its
# socket) and $conninfo, gives psql_admin DATABASE SQL, and stops the server
# before the work folder is cleaned up.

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
