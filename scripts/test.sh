#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. ctest's summary is the last word.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
mkdir -p /tmp/velko-xdg-runtime && chmod 700 /tmp/velko-xdg-runtime
export XDG_RUNTIME_DIR=/tmp/velko-xdg-runtime
cd build
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" --timeout 300
