#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# in their own build folder and runs each one: first over its regression cases
# (fuzz/regressions/<target>/, inputs that once crashed), then for a while from
# its seed corpus (fuzz/corpus/<target>/). Prints executions per second and in
# total per target; fails when a target crashes, leaks or times out.
#
# Usage: scripts/fuzz.sh [SECONDS per target, default 600] [TARGET...]
#   scripts/fuzz.sh 15                    the short run of the test command
#   NCR_FUZZ_RUNS=10000000 scripts/fuzz.sh  a fixed number of executions instead
# Env: NCR_FUZZ_JOBS (default 1) fuzzes each target in that many processes at
# once, sharing its corpus folder (NCR_FUZZ_RUNS is then shared out among them);
# NCR_FUZZ_SEED (default: a new one each run) fixes the first process's random
# seed, the next ones take the following numbers, so a run can be repeated: the
# test command fixes it, so what it finds it finds again on the same tree.
# NCR_FUZZ_BUILD_DIR (default build-fuzz). New corpus entries collect in
# $NCR_FUZZ_BUILD_DIR/corpus/<target>/ (not in the repository); a crash is saved
# as $NCR_FUZZ_BUILD_DIR/artifacts/<target>/crash-* — add it to
# fuzz/regressions/<target>/ together with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET=${1:-600}
shift || true
BUILD_DIR=${NCR_FUZZ_BUILD_DIR:-build-fuzz}
ALL_TARGETS=(form_body server_request authorization catalogue_record report_message user_directory signin_answer
  image_info analysis_figures report_detail report_request report_draft request_head outbox_input org_records
  strict_json forwarded_for org_request)
TARGETS=("$@")
((${#TARGETS[@]})) || TARGETS=("${ALL_TARGETS[@]}")

CLANGXX=$(command -v clang++-14 || command -v clang++ || true)
[ -n "$CLANGXX" ] || { echo "fuzz: clang++ is missing (scripts/setup.sh installs clang-14 and libfuzzer-14-dev)" >&2; exit 1; }

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CLANGXX" \
  -DNCR_FUZZ=ON -DNCR_BUILD_TESTS=OFF -DNCR_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${TARGETS[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
JOBS=${NCR_FUZZ_JOBS:-1}
((JOBS >= 1)) || { echo "fuzz: NCR_FUZZ_JOBS must be 1 or more" >&2; exit 2; }
limit=()
if [ -n "${NCR_FUZZ_RUNS:-}" ]; then
  limit=(-runs="$(((NCR_FUZZ_RUNS + JOBS - 1) / JOBS))")
else
  limit=(-max_total_time="$SECONDS_PER_TARGET")
fi

# Sums one final statistic over the logs of a target's processes.
sum_stat() {
  local name=$1
  shift
  sed -n "s/^stat::$name: *//p" "$@" | awk '{ s += $1 } END { if (NR) print s; else print "?" }'
}

status=0
summary=""
for t in "${TARGETS[@]}"; do
  exe="$BUILD_DIR/fuzz/fuzz_$t"
  work="$BUILD_DIR/corpus/$t"
  artifacts="$BUILD_DIR/artifacts/$t/"
  mkdir -p "$work" "$artifacts"
  # Every input that ever crashed must pass.
  if compgen -G "fuzz/regressions/$t/*" >/dev/null; then
    if ! "$exe" -runs=1 fuzz/regressions/"$t"/* >"$BUILD_DIR/regressions_$t.log" 2>&1; then
      echo "fuzz: $t fails one of its regression cases:" >&2
      tail -40 "$BUILD_DIR/regressions_$t.log" >&2
      status=1
      continue
    fi
  fi
  start=$(date +%s)
  pids=()
  logs=()
  for ((j = 0; j < JOBS; j++)); do
    log="$BUILD_DIR/fuzz_$t.log"
    ((JOBS == 1)) || log="$BUILD_DIR/fuzz_$t.$j.log"
    seed=()
    [ -z "${NCR_FUZZ_SEED:-}" ] || seed=(-seed=$((NCR_FUZZ_SEED + j)))
    "$exe" "${limit[@]}" "${seed[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$t" >"$log" 2>&1 &
    pids+=($!)
    logs+=("$log")
  done
  result=ok
  for j in "${!pids[@]}"; do
    if ! wait "${pids[$j]}"; then
      result=FAILED
      status=1
      echo "fuzz: $t found a problem; input saved in $artifacts" >&2
      grep -E "ERROR|runtime error|SUMMARY|Test unit written" "${logs[$j]}" | head -20 >&2 || true
    fi
  done
  runs=$(sum_stat number_of_executed_units "${logs[@]}")
  rate=$(sum_stat average_exec_per_sec "${logs[@]}")
  summary+=$(printf '%-18s %-6s %12s execs %9s execs/s %6ss\n' "$t" "$result" "${runs:-?}" "${rate:-?}" "$(($(date +%s) - start))")
  summary+=$'\n'
done
printf '%s' "$summary"
exit $status
