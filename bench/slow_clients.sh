#!/usr/bin/env bash
# Slow clients against ncrdesk-server (loopback, about two minutes). Normal
# clients (wrk -t4, 64 connections, GET of a 1,000-record catalogue) are
# measured alone and then while 5,000 more connections each send one header
# byte every 5 s; then the same over HTTPS, alone and while 5,000 connections
# hold a TLS handshake open without ever sending it. Prints requests/s,
# p50/p99 of the normal clients and the server's resident memory growth.
# Goals: p99 <= 50 ms with the slow clients, no refused normal request, RSS
# growth <= 64 MiB. Any non-2xx answer or socket error of the normal clients
# ends the run with an error and no figures.
# Usage: bench/slow_clients.sh [seconds per run, default 20]
# Env: NCR_BUILD_DIR (default build), NCR_BENCH_SLOW (default 5000),
#      NCR_BENCH_SERVER_CPUS / NCR_BENCH_CLIENT_CPUS (taskset lists).
# wrk (Debian's wrk) is installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

DURATION=${1:-20}
SLOW=${NCR_BENCH_SLOW:-5000}
BUILD_DIR=${NCR_BUILD_DIR:-build}
SERVER="$BUILD_DIR/server/ncrdesk-server"
PASSWORD="bench-$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"

fail() { echo "bench: $*" >&2; exit 1; }

if ! command -v wrk >/dev/null; then
  echo "bench: installing wrk"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends wrk >/dev/null
fi
[ -x "$SERVER" ] || fail "$SERVER is not built (nbuild build --target ncrdesk-server)"
ulimit -n "$(ulimit -Hn)"
(($(ulimit -n) > SLOW + 1000)) || fail "open files limited to $(ulimit -n): raise ulimit -n above $((SLOW + 1000))"

server_cpus=()
client_cpus=()
[ -z "${NCR_BENCH_SERVER_CPUS:-}" ] || server_cpus=(taskset -c "$NCR_BENCH_SERVER_CPUS")
[ -z "${NCR_BENCH_CLIENT_CPUS:-}" ] || client_cpus=(taskset -c "$NCR_BENCH_CLIENT_CPUS")

work=$(mktemp -d "${TMPDIR:-/tmp}/ncrdesk-slow.XXXXXX")
server_pid=""
slow_pid=""
cleanup() {
  [ -n "$slow_pid" ] && kill "$slow_pid" 2>/dev/null && wait "$slow_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/server.key" -out "$work/server.crt" 2>/dev/null \
  || fail "cannot make a certificate"
export NCR_BENCH_CA="$work/server.crt"

start_server() { # extra arguments...
  "${server_cpus[@]}" "$SERVER" --listen 127.0.0.1 --port 0 --database "sqlite:$work/catalogue.sqlite" \
    --sample-data --sample-password "$PASSWORD" "$@" >"$work/server.out" 2>>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 200); do grep -q listening "$work/server.out" 2>/dev/null && break; sleep 0.05; done
  base=$(grep -o 'http[s]*://[^ ]*' "$work/server.out" || true)
  [ -n "$base" ] || { cat "$work/server.log" >&2; fail "server did not start"; }
}
stop_server() {
  kill "$server_pid" && wait "$server_pid" || true
  server_pid=""
}
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$server_pid/status"; }

run() { # name url
  local out
  out=$("${client_cpus[@]}" wrk -t4 -c64 -d"${DURATION}s" --timeout 10s --latency "$2") || fail "wrk failed on $1"
  echo "$out" >"$work/$1.wrk"
  if echo "$out" | grep -qE 'Non-2xx|Socket errors'; then
    echo "$out" >&2
    fail "$1: normal clients got answers other than 2xx, or socket errors"
  fi
  local rps p50 p99
  rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p50=$(echo "$out" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  [ -n "$rps" ] && [ -n "$p99" ] || { echo "$out" >&2; fail "$1: wrk printed no figures"; }
  awk -v r="$rps" 'BEGIN { exit !(r > 0) }' || { echo "$out" >&2; fail "$1: no request was answered"; }
  printf '%-34s %12s %10s %10s %s\n' "$1" "$rps" "$p50" "$p99" "${3:-}"
}

# Runs wrk while SLOW slow connections of MODE are held; prints the RSS growth.
run_with_slow() { # name url mode
  local before peak now
  before=$(rss_kib)
  /usr/bin/python3 bench/slow_clients.py 127.0.0.1 "${base_port}" "$SLOW" "$3" $((DURATION + 15)) >"$work/slow.out" &
  slow_pid=$!
  sleep 8 # all of them connected and trickling
  peak=$before
  (while kill -0 "$slow_pid" 2>/dev/null; do rss_kib; sleep 0.5; done) >"$work/rss" &
  local sampler=$!
  run "$1" "$2" "(+$SLOW $3)"
  wait "$slow_pid" || fail "the slow clients failed"
  slow_pid=""
  kill "$sampler" 2>/dev/null || true
  peak=$(sort -n "$work/rss" | tail -1)
  now=$(rss_kib)
  printf '    slow clients: %s; server RSS %d MiB before, %d MiB at the peak (+%d MiB, goal <= 64)\n' \
    "$(cat "$work/slow.out")" $((before / 1024)) $((peak / 1024)) $(((peak - before) / 1024))
  : "$now"
}

start_server
base_port=$(echo "$base" | sed -E 's|.*:([0-9]+)/.*|\1|')
token=$(curl -sS -f --data-urlencode "mail=admin@ncrdesk.az" --data-urlencode "password=$PASSWORD" "$base/auth/login" \
  | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])') || fail "cannot sign in"
/usr/bin/python3 bench/seed_sections.py "$base" "$token" 1000 || fail "seeding the catalogue failed"
records=$(curl -sS -f "$base/section/all" | /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')
((records >= 1000)) || fail "the section list holds $records records"

echo "ncrdesk-server with slow clients: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "wrk -t4 -c64 -d${DURATION}s, $records records"
printf '%-34s %12s %10s %10s\n' "run" "requests/s" "p50" "p99"
run http_alone "$base/section/all"
run_with_slow http_trickling_heads "$base/section/all" trickle
stop_server

start_server --tls-cert "$work/server.crt" --tls-key "$work/server.key"
base_port=$(echo "$base" | sed -E 's|.*:([0-9]+)/.*|\1|')
run https_alone "$base/section/all"
run_with_slow https_idle_handshakes "$base/section/all" handshake
stop_server
