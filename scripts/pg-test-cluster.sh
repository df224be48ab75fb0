#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the server's PostgreSQL tests.
#   eval "$(scripts/pg-test-cluster.sh start)"   # exports NCR_TEST_PG_URL (and NCR_TEST_PG_DIR)
#   scripts/pg-test-cluster.sh stop              # stops it and removes its directory
# The cluster lives in a temporary directory owned by the postgres user (initdb
# and postgres refuse to run as root), listens on 127.0.0.1 only, on a free
# port, with a random password. `start` run twice reuses the running cluster;
# `stop` without a cluster does nothing. Only the export lines go to stdout.
set -euo pipefail
cd "$(dirname "$0")/.."

PGBIN=${NCR_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)}
[ -x "$PGBIN/initdb" ] || { echo "pg-test-cluster: PostgreSQL server binaries not found (install postgresql)" >&2; exit 1; }

# One cluster per checkout, so worktrees on the same machine do not meet.
KEY=$(printf '%s' "$PWD" | md5sum | cut -c1-12)
STATE="${TMPDIR:-/tmp}/ncrdesk-pg-test-$KEY.state"
DB=ncrdesk_test

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

print_exports() {
  # shellcheck disable=SC1090
  . "$1/env"
  echo "export NCR_TEST_PG_URL=postgresql://ncrdesk:${PW}@127.0.0.1:${PORT}/${DB}"
  echo "export NCR_TEST_PG_DIR=$1"
}

running() {
  [ -n "${1:-}" ] && [ -f "$1/env" ] && as_pg "$PGBIN/pg_ctl" -D "$1/data" status >/dev/null 2>&1
}

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The server outlives this script: it must not keep a descriptor the caller
# holds open (a lock taken with flock, a pipe a caller waits on to close).
close_inherited_fds() {
  local fd
  for fd in /proc/$$/fd/*; do
    fd=${fd##*/}
    [[ $fd =~ ^[0-9]+$ ]] && ((fd > 2 && fd != 255)) && eval "exec $fd>&-" 2>/dev/null
  done
  return 0
}

start() {
  local dir=""
  [ -f "$STATE" ] && dir=$(cat "$STATE")
  if running "$dir"; then
    print_exports "$dir"
    return
  fi
  [ -n "$dir" ] && rm -rf "$dir"
  dir=$(mktemp -d "${TMPDIR:-/tmp}/ncrdesk-pg-test.XXXXXX")
  chmod 0700 "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  echo "$dir" >"$STATE"

  local pw pwfile
  pw=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
  pwfile="$dir/pw"
  as_pg sh -c "umask 077; printf '%s\n' '$pw' >'$pwfile'"
  as_pg "$PGBIN/initdb" -D "$dir/data" -U ncrdesk --pwfile="$pwfile" --auth=scram-sha-256 --no-sync \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$pwfile"

  # The cluster is thrown away after the run: no need to sync its files.
  close_inherited_fds
  local port ok=""
  for _ in 1 2 3 4 5; do
    port=$(free_port)
    # The server outlives this script: it must not inherit the caller's lock
    # descriptors (land's lock on 8, a build slot's on 9), or it holds them for good.
    if as_pg "$PGBIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null 2>&1 8>&- 9>&-; then
      ok=1
      break
    fi
  done
  [ -n "$ok" ] || { echo "pg-test-cluster: postgres did not start:" >&2; cat "$dir/server.log" >&2; exit 1; }

  PGPASSWORD=$pw "$PGBIN/psql" -X -q -h 127.0.0.1 -p "$port" -U ncrdesk -d postgres \
    -c "CREATE DATABASE $DB" >/dev/null
  as_pg sh -c "umask 077; printf 'PW=%s\nPORT=%s\n' '$pw' '$port' >'$dir/env'"
  [ "$(id -u)" -eq 0 ] && chmod 0600 "$dir/env"
  print_exports "$dir"
}

stop() {
  local dir=${NCR_TEST_PG_DIR:-}
  [ -z "$dir" ] && [ -f "$STATE" ] && dir=$(cat "$STATE")
  if [ -n "$dir" ] && [ -d "$dir" ]; then
    as_pg "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
  fi
  if [ -f "$STATE" ] && [ "$(cat "$STATE")" = "$dir" ]; then rm -f "$STATE"; fi
  return 0
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
