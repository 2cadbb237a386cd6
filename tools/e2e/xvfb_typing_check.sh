#!/usr/bin/env bash
# The real client under Xvfb: a scripted game server on a free loopback port,
# `velko 127.0.0.1:PORT` on a fresh VELKO_HOME, the login dialog filled in
# with xdotool, the name and password answered by the client itself, then
# "look;#3 n;#wa 200;s" typed into the window. Checks what reached the server
# (order, CR LF lines, the 200 ms wait) and leaves a screenshot.
#
#   tools/e2e/xvfb_typing_check.sh [VELKO_BINARY] [OUTPUT_DIR]
#
# Exit 0 when every check passed; the screenshot is OUTPUT_DIR/screenshot.png.
set -u
# xdotool matches the Chinese window titles only in a UTF-8 locale; a fresh
# machine or a CI shell may have none set.
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
velko=${1:-$here/../../build-e2e/app/velko}
out=${2:-$(mktemp -d /tmp/velko-xvfb-XXXXXX)}
mkdir -p "$out"
# A folder used before keeps nothing that could answer for this run.
rm -rf "$out/home" "$out/port" "$out/display" "$out/server.log" "$out/screenshot.png" "$out/shot-new.png"
log=$out/check.log
: > "$log"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
trap cleanup EXIT

say() { echo "$*" | tee -a "$log"; }
fail() { say "FAIL: $*"; exit 1; }

# Runs a condition every 100 ms until it holds or the deadline (seconds) passes.
wait_for() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 )); shift
  until "$@"; do
    (( $(date +%s%N) > deadline )) && return 1
    sleep 0.1
  done
}

[ -x "$velko" ] || fail "no client at $velko"

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$out/display" || fail "Xvfb did not start"
display=":$(head -1 "$out/display")"
wait_for 10 xdpyinfo -display "$display" >/dev/null 2>&1 || fail "Xvfb does not answer"
export DISPLAY=$display

python3 "$here/scripted_world.py" "$out/port" "$out/server.log" --linger 60 &
pids+=($!)
wait_for 10 test -s "$out/port" || fail "the server did not start"
port=$(cat "$out/port")

# A fresh program folder; site selection off, so the login dialog comes first.
home=$out/home
mkdir -p "$home"
printf '[Options]\r\nbUsedpelu=0\r\n' > "$home/Velko.ini"
mkdir -p /tmp/velko-xdg-runtime && chmod 700 /tmp/velko-xdg-runtime
VELKO_HOME=$home XDG_RUNTIME_DIR=/tmp/velko-xdg-runtime QT_QPA_PLATFORM=xcb \
  "$velko" "127.0.0.1:$port" >"$out/velko.log" 2>&1 &
velko_pid=$!
pids+=($velko_pid)

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
dialog_up() { [ -n "$(find_window '登录到服务器')" ]; }
wait_for 15 dialog_up || fail "no login dialog"
dialog=$(find_window '登录到服务器')
xdotool windowfocus --sync "$dialog"
xdotool type --delay 30 "alice"
xdotool key Tab
xdotool type --delay 30 "secret7"
xdotool key Return

received() { grep -q " $1\$" "$out/server.log" 2>/dev/null; }
wait_for 15 received alice || fail "the name prompt was not answered"
wait_for 15 received secret7 || fail "the password prompt was not answered"
say "ok: the client answered the name and password prompts"

frame_up() { [ -n "$(xdotool search --onlyvisible --pid "$velko_pid" 2>/dev/null | head -1)" ] && ! dialog_up; }
wait_for 10 frame_up || fail "no main window"
frame=$(xdotool search --onlyvisible --pid "$velko_pid" | head -1)
xdotool windowfocus --sync "$frame"
xdotool type --delay 30 "look;#3 n;#wa 200;s"
xdotool key Return
wait_for 15 received s || fail "the typed line did not reach the server"

# The five lines after the password, in order, with the wait before "s".
mapfile -t lines < <(grep -v ' #replied \| #telnet ' "$out/server.log" | sed -n '3,7p')
order=$(printf '%s\n' "${lines[@]}" | awk '{print $2}' | paste -sd' ')
[ "$order" = "look n n n s" ] || fail "order was '$order'"
gap=$(printf '%s\n' "${lines[@]}" | awk 'NR==4{n=$1} NR==5{printf "%d", ($1-n)*1000}')
(( gap >= 200 )) || fail "the wait before s was $gap ms"
say "ok: look, n, n, n, s arrived in order; s came $gap ms after the last n"

# The screenshot, once two captures in a row agree (the window has settled).
replied() { grep -q ' #replied s$' "$out/server.log"; }
wait_for 10 replied || fail "the server did not answer s"
settled() {
  import -display "$display" -window root "$out/shot-new.png" 2>/dev/null || return 1
  if [ -f "$out/screenshot.png" ] && cmp -s "$out/shot-new.png" "$out/screenshot.png"; then return 0; fi
  mv "$out/shot-new.png" "$out/screenshot.png"; return 1
}
wait_for 10 settled || say "note: the screen kept changing; the last capture is kept"
rm -f "$out/shot-new.png"
say "ok: screenshot $out/screenshot.png"

# SIGTERM takes the exit path: "quit" goes to the server and the files are written.
kill -TERM "$velko_pid"
exited() { ! kill -0 "$velko_pid" 2>/dev/null; }
wait_for 10 exited || fail "the client did not exit on SIGTERM"
wait "$velko_pid" 2>/dev/null
received quit || fail "no quit at exit"
[ -f "$home/Sarvo.DAT" ] || fail "no Sarvo.DAT at exit"
say "ok: the client sent quit and wrote Sarvo.DAT at exit"
say "PASS"
