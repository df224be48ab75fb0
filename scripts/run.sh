#!/usr/bin/env bash
# Builds NCR Desk, starts the catalogue server on its embedded SQLite
# database and opens the client pointed at it. The server stops with the client.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_DIR=${NCR_BUILD_DIR:-build}
PORT=${NCR_PORT:-8080}

"$BUILD_DIR/server/ncrdesk-server" --listen 127.0.0.1 --port "$PORT" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
sleep 0.5

client=("$BUILD_DIR/src/app/ncrdesk" --base-url "http://127.0.0.1:$PORT/brenmor" "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, starting the client under Xvfb"
  xvfb-run -a -s "-screen 0 1280x900x24" "${client[@]}"
else
  "${client[@]}"
fi
