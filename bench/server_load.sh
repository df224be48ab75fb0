#!/usr/bin/env bash
# Load benchmark of ncrdesk-server on this machine (loopback only, about two
# minutes in all). Prints, side by side and alternating the two sides:
#   - GET /brenmor/section/all with 1,000 records at 64 connections,
#   - the same bytes served as a static file by nginx, configured as a
#     production static server (sendfile on, tcp_nopush off, keep-alive),
#   - durable POST /brenmor/causes/save (each answer after the commit is on disk).
# Requests per second, p50 and p99 for each; the goals are >= 0.9x nginx's
# requests/s and a p99 <= 2x nginx's. Any answer other than 2xx while seeding
# or measuring (or a socket error) ends the run with an error and no figures.
# Usage: bench/server_load.sh [seconds per run, default 10]
# Env: NCR_BUILD_DIR (default build), NCR_BENCH_CONNECTIONS (default 64),
#      NCR_BENCH_THREADS (wrk threads, default 4; 2 saturate wrk itself),
#      NCR_BENCH_ROUNDS (default 2: nginx, server, nginx, server ...),
#      NCR_BENCH_SERVER_CPUS / NCR_BENCH_CLIENT_CPUS (taskset lists, e.g. 0-5 and 6-9:
#      the server and nginx get the same cores, wrk others).
# nginx and wrk (Debian's nginx-light and wrk) are installed when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

DURATION=${1:-10}
CONNECTIONS=${NCR_BENCH_CONNECTIONS:-64}
WRK_THREADS=${NCR_BENCH_THREADS:-4}
ROUNDS=${NCR_BENCH_ROUNDS:-2}
BUILD_DIR=${NCR_BUILD_DIR:-build}
SERVER="$BUILD_DIR/server/ncrdesk-server"
PASSWORD="bench-$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"

fail() { echo "bench: $*" >&2; exit 1; }

# Only the benchmarks need wrk and nginx.
need=()
command -v wrk >/dev/null || need+=(wrk)
[ -x /usr/sbin/nginx ] || need+=(nginx-light)
if ((${#need[@]})); then
  echo "bench: installing ${need[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
[ -x "$SERVER" ] || fail "$SERVER is not built (nbuild build --target ncrdesk-server)"

# Command prefixes pinning the two sides to their cores (exec'd, so $! is the program's own pid).
server_cpus=()
client_cpus=()
[ -z "${NCR_BENCH_SERVER_CPUS:-}" ] || server_cpus=(taskset -c "$NCR_BENCH_SERVER_CPUS")
[ -z "${NCR_BENCH_CLIENT_CPUS:-}" ] || client_cpus=(taskset -c "$NCR_BENCH_CLIENT_CPUS")

work=$(mktemp -d "${TMPDIR:-/tmp}/ncrdesk-bench.XXXXXX")
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The server on a fresh SQLite database (WAL, synchronous=FULL), in the work
# directory on the same disk the office would use; its sample administrator
# signs in for the changes.
"${server_cpus[@]}" "$SERVER" --listen 127.0.0.1 --port 0 --database "sqlite:$work/catalogue.sqlite" \
  --sample-data --sample-password "$PASSWORD" >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 200); do grep -q listening "$work/server.out" 2>/dev/null && break; sleep 0.05; done
base=$(grep -o 'http://[^ ]*' "$work/server.out" || true)
[ -n "$base" ] || { cat "$work/server.log" >&2; fail "server did not start"; }

token=$(curl -sS -f --data-urlencode "mail=admin@ncrdesk.az" --data-urlencode "password=$PASSWORD" "$base/auth/login" \
  | /usr/bin/python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])') || fail "cannot sign in"
[ -n "$token" ] || fail "no token from the sign-in"

# 1,000 section records, saved over 16 connections; any refusal ends the run.
/usr/bin/python3 bench/seed_sections.py "$base" "$token" 1000 || fail "seeding the catalogue failed"

mkdir -p "$work/www"
curl -sS -f "$base/section/all" -o "$work/www/section-all.json" || fail "cannot read the section list"
records=$(/usr/bin/python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$work/www/section-all.json")
bytes=$(stat -c %s "$work/www/section-all.json")
((records >= 1000)) || fail "the section list holds $records records, not 1,000"

# nginx serving the same bytes from a file, as a production static server
# would: sendfile, no tcp_nopush (it holds back the last segment of each
# answer), tcp_nodelay, keep-alive, a worker per core, no access log.
nginx_port=$(free_port)
chmod 0755 "$work" "$work/www"
chmod 0644 "$work/www/section-all.json"
cat >"$work/nginx.conf" <<NGINX
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log warn;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush off;
  tcp_nodelay on;
  keepalive_timeout 65;
  open_file_cache max=100 inactive=60s;
  client_body_temp_path $work/nginx-tmp;
  proxy_temp_path $work/nginx-tmp;
  fastcgi_temp_path $work/nginx-tmp;
  uwsgi_temp_path $work/nginx-tmp;
  scgi_temp_path $work/nginx-tmp;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location = /brenmor/section/all {
      default_type "application/json; charset=utf-8";
      try_files /section-all.json =404;
    }
  }
}
NGINX
mkdir -p "$work/nginx-tmp"
"${server_cpus[@]}" /usr/sbin/nginx -c "$work/nginx.conf" -e "$work/nginx-error.log" &
nginx_pid=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port/brenmor/section/all" -o /dev/null && break; sleep 0.05; done
cmp -s <(curl -sf "http://127.0.0.1:$nginx_port/brenmor/section/all") "$work/www/section-all.json" \
  || { cat "$work/nginx-error.log" >&2; fail "nginx does not serve the file"; }

cat >"$work/save.lua" <<LUA
wrk.method = "POST"
wrk.body = "name=Y%C3%BCk+testi+q%C9%99ydi&status=0"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded;charset=utf-8"
wrk.headers["Authorization"] = "Bearer $token"
LUA

# wrk's latency in milliseconds ("812.00us", "2.31ms", "1.20s").
to_ms() {
  echo "$1" | awk '{ v = $1; f = 1
    if (sub(/us$/, "", v)) f = 0.001; else if (sub(/ms$/, "", v)) f = 1; else if (sub(/s$/, "", v)) f = 1000
    else if (sub(/m$/, "", v)) f = 60000; else exit 1
    printf "%.3f\n", v * f }'
}

run() { # name url [script]
  local out args=(-t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --timeout 10s --latency)
  [ -n "${3:-}" ] && args+=(-s "$3")
  out=$("${client_cpus[@]}" wrk "${args[@]}" "$2") || fail "wrk failed on $1"
  echo "$out" >"$work/$1.wrk"
  if echo "$out" | grep -qE 'Non-2xx|Socket errors'; then
    echo "$out" >&2
    fail "$1: answers other than 2xx, or socket errors, while measuring"
  fi
  local rps p50 p99
  rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p50=$(to_ms "$(echo "$out" | awk '$1 == "50%" {print $2}')")
  p99=$(to_ms "$(echo "$out" | awk '$1 == "99%" {print $2}')")
  [ -n "$rps" ] && [ -n "$p50" ] && [ -n "$p99" ] || { echo "$out" >&2; fail "$1: wrk printed no figures"; }
  awk -v r="$rps" 'BEGIN { exit !(r > 0) }' || { echo "$out" >&2; fail "$1: no request was answered"; }
  printf '%-22s %12s %10s %10s\n' "$1" "$rps" "$p50" "$p99"
  echo "$1 $rps $p50 $p99" >>"$work/figures"
}

echo "ncrdesk-server load benchmark: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)," \
  "wrk -t$WRK_THREADS -c$CONNECTIONS -d${DURATION}s on loopback, $ROUNDS rounds alternating"
echo "section list: $records records, $bytes bytes of JSON"
printf '%-22s %12s %10s %10s\n' "run" "requests/s" "p50 ms" "p99 ms"
for round in $(seq "$ROUNDS"); do
  run nginx_static "http://127.0.0.1:$nginx_port/brenmor/section/all"
  run server_get_all "$base/section/all"
done
run server_durable_save "$base/causes/save" "$work/save.lua"

saved=$(curl -sS -f "$base/causes/all" | /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))') \
  || fail "cannot read the saved records back"
/usr/bin/python3 - "$work/figures" "$saved" "$DURATION" <<'PY'
import sys, statistics
rows = [line.split() for line in open(sys.argv[1])]
def pick(name, i): return [float(r[i]) for r in rows if r[0] == name]
n_rps, s_rps = statistics.median(pick("nginx_static", 1)), statistics.median(pick("server_get_all", 1))
n_p99, s_p99 = statistics.median(pick("nginx_static", 3)), statistics.median(pick("server_get_all", 3))
print(f"server / nginx, medians of the rounds: requests/s {s_rps / n_rps:.2f}x (goal >= 0.90x), "
      f"p99 {s_p99 / n_p99:.2f}x (goal <= 2x)")
print(f"durable saves stored: {sys.argv[2]} ({int(sys.argv[2]) / float(sys.argv[3]):.0f}/s)")
PY
