#!/usr/bin/env bash
# Cold start of the client to the first painted frame of its home screen,
# offscreen: runs the program N times (default 15) and prints the median.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${1:-build/src/app/ncrdesk}
N=${2:-15}
export QT_QPA_PLATFORM=offscreen NCRDESK_QUIT_AFTER_FIRST_FRAME=1
export XDG_RUNTIME_DIR=$(mktemp -d) HOME=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$HOME"' EXIT
chmod 700 "$XDG_RUNTIME_DIR"
inner=(); outer=()
for _ in $(seq "$N"); do
  t0=$(date +%s%N)
  ms=$("$BIN" 2>/dev/null | sed -n 's/^first frame after \([0-9.]*\) ms$/\1/p')
  t1=$(date +%s%N)
  inner+=("$ms"); outer+=("$(( (t1 - t0) / 1000000 ))")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
echo "runs: $N"
echo "median in-process start to first frame: $(median "${inner[@]}") ms"
echo "median process launch to first frame and exit: $(median "${outer[@]}") ms"
