#!/usr/bin/env bash
# Configures and builds into build/: every target, or only the ones named.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
# ccache, where installed, makes a rebuild after a small change cheap.
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
if [ $# -eq 0 ]; then
  cmake --build build -j"$jobs"
else
  for target in "$@"; do cmake --build build -j"$jobs" --target "$target"; done
fi
