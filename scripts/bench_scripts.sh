#!/usr/bin/env bash
# The script interpreter beside Lua 5.4 and Python 3 on the same loops
# (bench/compare/): arithmetic with string building, a million appends, a
# million calls of a user function, array elements, If conditions, taking
# numbers out of a game line with InStr/Mid/Len/CLng, and a Dictionary.
# Builds the Release runner in build-rel/, runs each loop in each language
# that is installed, and prints a table of median CPU milliseconds and the
# ratios (ours / theirs: below 1 is faster).
#   scripts/bench_scripts.sh [runs]     (default 5 runs per loop)
# With --instructions (valgrind installed) it counts instructions instead, in
# millions, one run each: the same figure on a busy machine as on an idle one.
#   scripts/bench_scripts.sh --instructions
set -euo pipefail
cd "$(dirname "$0")/.."
count=""
if [ "${1:-}" = "--instructions" ]; then
  count=1
  shift
  command -v valgrind >/dev/null 2>&1 || { echo "valgrind is not installed"; exit 1; }
fi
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

# Millions of instructions of one run of a command (its own printout dropped).
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected/ { printf "%.0f", $4 / 1e6 }'
}

# One loop in one language: median milliseconds, or millions of instructions.
measure() {  # ms-command...
  if [ -n "$count" ]; then instructions "$@" 1; else "$@" "$runs"; fi
}

unit=ms
[ -z "$count" ] || unit=Minstr
printf "%-10s %10s %10s %10s %9s %9s\n" loop "ours $unit" "Lua $unit" "Py $unit" "vs Lua" "vs Python"
for loop in arith append calls arrays conditions parsing dictionary; do
  ours="$(measure "$runner" "$compare/$loop.vbs")"
  luams="-"
  pyms="-"
  [ -z "$lua" ] || luams="$(measure "$lua" "$compare/loops.lua" "$loop")"
  [ -z "$python" ] || pyms="$(measure "$python" "$compare/loops.py" "$loop")"
  printf "%-10s %10s %10s %10s %9s %9s\n" "$loop" "$ours" "$luams" "$pyms" "$(ratio "$ours" "$luams")" \
    "$(ratio "$ours" "$pyms")"
done
