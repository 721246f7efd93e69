#!/usr/bin/env bash
# A private PostgreSQL server for the tests of the shared database:
#
#   pg_server.sh start DIR   makes a cluster in DIR (the first time) and starts it
#   pg_server.sh stop DIR    stops it; a server that is not running is left alone
#
# The server listens only on a Unix socket in DIR (no TCP), so that the tests
# of several build trees never meet, and trusts every local connection: only
# who can enter DIR can reach it. Connect with host=DIR, user=vialdex_admin
# (the cluster's superuser). PostgreSQL refuses to run as root, so under root
# the server runs as the unprivileged "postgres" user of the Debian package,
# which then owns DIR.
set -euo pipefail

usage() { echo "usage: $0 start|stop DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$(realpath -m -- "$2")

bin=${VIALDEX_PG_BIN:-/usr/lib/postgresql/15/bin}
data="$dir/data"
log="$dir/server.log"

# Runs a server program as the user that owns the cluster.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

make_cluster() {
  mkdir -p "$dir"
  [ "$(id -u)" -ne 0 ] || chown postgres:postgres "$dir"
  chmod 700 "$dir"
  as_owner "$bin/initdb" --pgdata="$data" --username=vialdex_admin --auth=trust \
    --encoding=UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log"
  # The settings go into the cluster's own file, quoted as PostgreSQL
  # reads it, rather than through pg_ctl's command line (a shell line).
  local quoted_dir=${dir//\'/\'\'}
  as_owner tee -a "$data/postgresql.conf" >/dev/null <<EOF_CONF
listen_addresses = ''
unix_socket_directories = '$quoted_dir'
fsync = off
EOF_CONF
}

start() {
  [ -f "$data/PG_VERSION" ] || make_cluster
  if as_owner "$bin/pg_ctl" status --pgdata="$data" >/dev/null 2>&1; then
    return 0
  fi
  as_owner "$bin/pg_ctl" start --pgdata="$data" --log="$log" --wait --timeout=60 --silent
}

stop() {
  [ -f "$data/PG_VERSION" ] || return 0
  if as_owner "$bin/pg_ctl" status --pgdata="$data" >/dev/null 2>&1; then
    as_owner "$bin/pg_ctl" stop --pgdata="$data" --mode=fast --wait --timeout=60 --silent
  fi
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
