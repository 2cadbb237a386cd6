#!/usr/bin/env bash
# The script interpreter beside Lua 5.4 and Python 3 on the same three loops
# (bench/compare/): arithmetic with string building, a million appends, a
# million calls of a user function. Builds the Release runner in build-rel/,
# runs each loop in each language that is installed, and prints a table of
# median CPU milliseconds and the ratios (ours / theirs: below 1 is faster).
#   scripts/bench_scripts.sh [runs]     (default 5 runs per loop)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
compare=bench/compare

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-rel -j4 --target bench_run_vbs >/dev/null
runner=build-rel/bench/bench_run_vbs

lua=""
for candidate in lua5.4 lua; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -v 2>&1 | grep -q "Lua 5\.4"; then
    lua="$(command -v "$candidate")"
    break
  fi
done
# Debian's interpreter, not a shim that may pick another version.
python=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null 2>&1; then
    python="$(command -v "$candidate")"
    break
  fi
done
[ -n "$lua" ] || echo "Lua 5.4 not installed: its column is skipped"
[ -n "$python" ] || echo "Python 3 not installed: its column is skipped"

ratio() {  # ours theirs
  if [ "$2" = "-" ]; then echo "-"; else awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; fi
}

printf "%-8s %10s %10s %10s %9s %9s\n" loop "ours ms" "Lua ms" "Python ms" "vs Lua" "vs Python"
for loop in arith append calls; do
  ours="$("$runner" "$compare/$loop.vbs" "$runs")"
  luams="-"
  pyms="-"
  [ -z "$lua" ] || luams="$("$lua" "$compare/loops.lua" "$loop" "$runs")"
  [ -z "$python" ] || pyms="$("$python" "$compare/loops.py" "$loop" "$runs")"
  printf "%-8s %10s %10s %10s %9s %9s\n" "$loop" "$ours" "$luams" "$pyms" "$(ratio "$ours" "$luams")" \
    "$(ratio "$ours" "$pyms")"
done
