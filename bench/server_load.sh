#!/usr/bin/env bash
# Load benchmark of ncrdesk-server on this machine (loopback only, about a
# minute in all). Prints, side by side:
#   - GET /brenmor/section/all with 1,000 records at 64 connections,
#   - the same bytes served as a static file by nginx (the ceiling here),
#   - durable POST /brenmor/causes/save (each answer after the commit is on disk).
# Usage: bench/server_load.sh [seconds per run, default 10]
# Env: NCR_BUILD_DIR (default build), NCR_BENCH_CONNECTIONS (default 64), NCR_BENCH_THREADS (wrk, default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

DURATION=${1:-10}
CONNECTIONS=${NCR_BENCH_CONNECTIONS:-64}
WRK_THREADS=${NCR_BENCH_THREADS:-2}
BUILD_DIR=${NCR_BUILD_DIR:-build}
SERVER="$BUILD_DIR/server/ncrdesk-server"

# Only this benchmark needs wrk and nginx.
need=()
command -v wrk >/dev/null || need+=(wrk)
[ -x /usr/sbin/nginx ] || need+=(nginx-light)
if ((${#need[@]})); then
  echo "bench: installing ${need[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
[ -x "$SERVER" ] || cmake --build "$BUILD_DIR" --target ncrdesk-server

work=$(mktemp -d "${TMPDIR:-/tmp}/ncrdesk-bench.XXXXXX")
server_pid=""
nginx_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  sleep 0.2
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The server on a fresh SQLite database (WAL, synchronous=FULL), in the work
# directory on the same disk the office would use.
"$SERVER" --listen 127.0.0.1 --port 0 --database "sqlite:$work/catalogue.sqlite" >"$work/server.out" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/server.out" 2>/dev/null && break; sleep 0.05; done
base=$(grep -o 'http://[^ ]*' "$work/server.out")
[ -n "$base" ] || { echo "bench: server did not start"; cat "$work/server.log"; exit 1; }

# 1,000 section records, saved over 16 connections.
/usr/bin/python3 - "$base" <<'PY'
import sys, threading, urllib.parse, http.client
base = urllib.parse.urlparse(sys.argv[1])
def worker(start):
    c = http.client.HTTPConnection(base.hostname, base.port)
    for i in range(start, 1000, 16):
        body = urllib.parse.urlencode({"name": f"Bölmə {i:04d} — istehsal sahəsi", "status": "0"})
        c.request("POST", base.path + "/section/save", body,
                  {"Content-Type": "application/x-www-form-urlencoded;charset=utf-8"})
        r = c.getresponse(); r.read()
        assert r.status // 100 == 2, r.status
threads = [threading.Thread(target=worker, args=(k,)) for k in range(16)]
for t in threads: t.start()
for t in threads: t.join()
PY

mkdir -p "$work/www"
curl -sf "$base/section/all" -o "$work/www/section-all.json"
records=$(/usr/bin/python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$work/www/section-all.json")
bytes=$(stat -c %s "$work/www/section-all.json")

# nginx serving the same bytes from a file.
nginx_port=$(free_port)
chmod 0755 "$work" "$work/www"
chmod 0644 "$work/www/section-all.json"
cat >"$work/nginx.conf" <<NGINX
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log warn;
daemon off;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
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
/usr/sbin/nginx -c "$work/nginx.conf" -e "$work/nginx-error.log" &
nginx_pid=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port/brenmor/section/all" -o /dev/null && break; sleep 0.05; done
cmp -s <(curl -sf "http://127.0.0.1:$nginx_port/brenmor/section/all") "$work/www/section-all.json" \
  || { echo "bench: nginx does not serve the file"; cat "$work/nginx-error.log"; exit 1; }

cat >"$work/save.lua" <<'LUA'
wrk.method = "POST"
wrk.body = "name=Y%C3%BCk+testi+q%C9%99ydi&status=0"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded;charset=utf-8"
LUA

run() { # name url [script]
  local out
  if [ -n "${3:-}" ]; then
    out=$(wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --timeout 10s --latency -s "$3" "$2")
  else
    out=$(wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --timeout 10s --latency "$2")
  fi
  echo "$out" >"$work/$1.wrk"
  local rps p99 errors
  rps=$(echo "$out" | awk '/Requests\/sec/ {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  errors=$(echo "$out" | awk '/Non-2xx|Socket errors/ {print}' | tr '\n' ' ')
  printf '%-34s %12s %10s  %s\n' "$1" "$rps" "$p99" "$errors"
  eval "RPS_$1=$rps"
}

echo "ncrdesk-server load benchmark: $(nproc) cores, wrk -t$WRK_THREADS -c$CONNECTIONS -d${DURATION}s on loopback"
echo "section list: $records records, $bytes bytes of JSON"
printf '%-34s %12s %10s\n' "run" "requests/s" "p99"
run nginx_static "http://127.0.0.1:$nginx_port/brenmor/section/all"
run server_get_all "$base/section/all"
run server_durable_save "$base/causes/save" "$work/save.lua"

saved=$(curl -sf "$base/causes/all" | /usr/bin/python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')
ratio=$(/usr/bin/python3 -c "print(f'{float(\"$RPS_server_get_all\") / float(\"$RPS_nginx_static\"):.2f}')")
echo "server reads / nginx reads: $ratio (target >= 0.50); durable saves stored: $saved (target >= 500/s)"
