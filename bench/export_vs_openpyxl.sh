#!/usr/bin/env bash
# Times the workbook export (no open request) beside openpyxl writing the same
# workbook, in one run, and prints the ratios. The export is timed twice: as
# shipped (atomic write flushed to disk) and as a plain save like openpyxl's.
# usage: bench/export_vs_openpyxl.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
bench="$build/bench/bench_export"
[ -x "$bench" ] || NCR_BUILD_DIR="$build" "$here/build.sh" bench_export
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$bench" --benchmark_filter='BM_WholeExport|BM_ExportWithoutSync' --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=json > "$tmp/cpp.json"
theirs=$(/usr/bin/python3 "$here/export_openpyxl.py" "$root/assets/logo/excellogo.png" "$tmp/openpyxl.xlsx" 20)

/usr/bin/python3 - "$tmp/cpp.json" $theirs <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"]: (r["real_time"], r["cpu_time"]) for r in runs if r.get("aggregate_name") == "median"}
theirs = (float(sys.argv[2]), float(sys.argv[3]))
rows = [("ncrdesk export, atomic write + sync", med["BM_WholeExport"]),
        ("ncrdesk export, plain save", med["BM_ExportWithoutSync"]),
        ("openpyxl, same workbook, plain save", theirs)]
print(f"{'':38} {'wall ms':>9} {'cpu ms':>9}   openpyxl/this (wall, cpu)")
for name, (wall, cpu) in rows:
    print(f"{name:38} {wall:9.3f} {cpu:9.3f}   {theirs[0] / wall:5.1f}x {theirs[1] / cpu:5.1f}x")
print("(ncrdesk: median of 5 Google Benchmark runs; openpyxl: mean of 20 saves)")
PY
