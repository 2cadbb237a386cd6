#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan) in
# build-fuzz and runs every one of them for the given seconds (default 60),
# up to half the cores at a time, each with its seed corpus, its dictionary
# and its regression inputs. New inputs go to build-fuzz/corpus/<target>,
# findings to build-fuzz/findings/<target>; each target's log is
# build-fuzz/logs/<target>.log, whose last line is its executions and coverage.
#   [FUZZ_JOBS=n] [FUZZ_ARGS=...] scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
jobs=${FUZZ_JOBS:-$(( $(nproc 2>/dev/null || echo 2) / 2 ))}
(( jobs >= 1 )) || jobs=1

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVELKO_FUZZ=ON \
  -DVELKO_BUILD_UI=OFF -DVELKO_BUILD_TESTS=OFF -DVELKO_BUILD_BENCH=OFF >/dev/null
targets=("$@")
if (( ${#targets[@]} == 0 )); then
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" _fuzz.cpp)
    targets+=("$name")
  done
fi
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"

# The file readers read scratch files: in memory when the machine has it.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
run() {
  local name=$1
  local work=build-fuzz/corpus/$name findings=build-fuzz/findings/$name
  mkdir -p "$work" "$findings" build-fuzz/logs
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=8192
              -artifact_prefix="$findings/" -print_final_stats=1)
  [[ -f fuzz/dict/$name.dict ]] && args+=(-dict="fuzz/dict/$name.dict")
  # Extra libFuzzer flags, e.g. FUZZ_ARGS="-len_control=0 -max_len=65536 -timeout=3" for slow paths.
  # shellcheck disable=SC2206
  args+=(${FUZZ_ARGS:-})
  if build-fuzz/fuzz/fuzz_"$name" "${args[@]}" "$work" "fuzz/corpus/$name" "fuzz/regressions/$name" \
       >"build-fuzz/logs/$name.log" 2>&1; then
    echo "$name: $(grep -E '^#[0-9]+' "build-fuzz/logs/$name.log" | tail -1)"
  else
    echo "$name: FINDING, see build-fuzz/logs/$name.log and $findings/"
    return 1
  fi
}
status=0
running=0
for name in "${targets[@]}"; do
  run "$name" &
  running=$((running + 1))
  if (( running >= jobs )); then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while (( running > 0 )); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
