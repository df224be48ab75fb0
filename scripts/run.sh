#!/usr/bin/env bash
# Builds NCR Desk, starts the catalogue server on its embedded SQLite
# database and opens the client pointed at it. The server stops with the client.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR=${NCR_BUILD_DIR:-build}
PORT=${NCR_PORT:-8080}

# --sample-data: the sample reports and, on a fresh database, the two sample
# users of the README (admin@ncrdesk.az / user@ncrdesk.az, password Sample#2026).
"$BUILD_DIR/server/ncrdesk-server" --listen 127.0.0.1 --port "$PORT" --sample-data &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
# Wait until the server accepts connections (it creates its database on first start).
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { echo "run: the catalogue server did not start"; exit 1; }
  sleep 0.1
done

client=("$BUILD_DIR/src/app/ncrdesk" --base-url "http://127.0.0.1:$PORT/brenmor" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, starting the client under Xvfb"
  xvfb-run -a -s "-screen 0 1280x900x24" "${client[@]}"
else
  "${client[@]}"
fi
