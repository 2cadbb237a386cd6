#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled demo world on
# 127.0.0.1:6716, runs the client against it and stops the world afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh velko demo-world
home="${VELKO_HOME:-$PWD/build/velko-home}"
mkdir -p "$home"
world_pid=""
if [ -x build/tools/demo-world/demo-world ]; then
  build/tools/demo-world/demo-world --port 6716 --data "$home/demo-world" &
  world_pid=$!
  trap 'kill "$world_pid" 2>/dev/null || true' EXIT
fi
VELKO_HOME="$home" build/app/velko "$@"
