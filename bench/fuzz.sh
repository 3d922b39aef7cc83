#!/usr/bin/env bash
# Fuzzes every parser of outside input: builds the libFuzzer targets of fuzz/ with clang in
# build-fuzz, then runs them side by side, each for the given time, from a copy of its seed
# corpus in fuzz/corpus/<target>/ (the copy grows; the seeds stay as they are).
# Usage: bench/fuzz.sh [seconds per target, default 60] [target...]
# Prints the executions and executions per second of each target. A crash, a hang (one input
# taking over 10 s), a leak or a broken check prints the target's report and the input that
# caused it (kept in build-fuzz/artifacts/<target>/), and makes the script exit non-zero.
# Reproduce one with: build-fuzz/fuzz/<target> <that input>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift $(($# > 0 ? 1 : 0))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_profile fuzz_tips fuzz_registry fuzz_view)

"$root/scripts/ensure-deps.sh"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DFAROVANE_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t" "$build/artifacts/$t"
  cp -R "$root/fuzz/corpus/$t/." "$work/$t/"
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" "$work/$t" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  rc=0
  wait "${pids[$i]}" || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
  cov=$(grep -o 'cov: [0-9]*' "$work/$t.log" | tail -n1 || true)
  if [ "$rc" -eq 0 ]; then
    printf '%-14s ok      %10s runs  %8s exec/s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$cov"
  else
    status=1
    printf '%-14s FAILED  (exit %d after %s runs)\n' "$t" "$rc" "${runs:-?}"
    # The report without libFuzzer's progress lines and the sanitizer's stack frames of
    # libFuzzer itself; the frames of our code stay.
    grep -Ev '^#[0-9]|^INFO:|^stat::|in fuzzer::|in __|in _start|libc_start|libc.so' "$work/$t.log" |
      tail -n 40 | sed 's/^/    /'
    grep -o 'Test unit written to .*' "$work/$t.log" | sed 's/^/    /' || true
  fi
done
exit $status
