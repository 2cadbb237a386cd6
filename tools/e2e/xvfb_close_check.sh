#!/usr/bin/env bash
# The close box of the real client under Xvfb. A bare X server has no window
# manager, so the close box's WM_DELETE_WINDOW message is sent by
# x11_close_window.py. Two runs, each against its own scripted game server:
#   1. logged in, then "断网断线" (Ctrl+D): the close box asks nothing and the
#      client ends with its files written;
#   2. logged in: the close box asks "退出系统" once; Escape ("No") keeps the
#      connection (the next line the server gets is the one typed after it);
#      a second close box and Return ("Yes") send "quit" and end the client
#      with its files written.
#
#   tools/e2e/xvfb_close_check.sh [VELKO_BINARY] [OUTPUT_DIR]
set -u
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
velko=${1:-$here/../../build/app/velko}
out=${2:-$(mktemp -d /tmp/velko-xvfb-close-XXXXXX)}
mkdir -p "$out"
rm -rf "$out"/run* "$out/display"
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

wait_for() {
  local deadline=$(( $(date +%s%N) + $1 * 1000000000 )); shift
  until "$@"; do
    (( $(date +%s%N) > deadline )) && return 1
    sleep 0.1
  done
}

[ -x "$velko" ] || fail "no client at $velko"

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
pids+=($!)
wait_for 10 test -s "$out/display" || fail "Xvfb did not start"
display=":$(head -1 "$out/display")"
wait_for 10 xdpyinfo -display "$display" >/dev/null 2>&1 || fail "Xvfb does not answer"
export DISPLAY=$display
mkdir -p /tmp/velko-xdg-runtime && chmod 700 /tmp/velko-xdg-runtime

find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
dialog_up() { [ -n "$(find_window '登录到服务器')" ]; }
question_up() { [ -n "$(find_window '退出系统')" ]; }
received() { grep -q " $1\$" "$run/server.log" 2>/dev/null; }
exited() { ! kill -0 "$velko_pid" 2>/dev/null; }
frame_up() { [ -n "$(xdotool search --onlyvisible --pid "$velko_pid" 2>/dev/null | head -1)" ] && ! dialog_up; }

# A server, a client on a fresh program folder, logged in as alice.
start_logged_in() {
  run=$out/$1
  mkdir -p "$run/home"
  printf '[Options]\r\nbUsedpelu=0\r\n' > "$run/home/Velko.ini"
  python3 "$here/scripted_world.py" "$run/port" "$run/server.log" --linger 60 &
  pids+=($!)
  wait_for 10 test -s "$run/port" || fail "$1: the server did not start"
  VELKO_HOME=$run/home XDG_RUNTIME_DIR=/tmp/velko-xdg-runtime QT_QPA_PLATFORM=xcb \
    "$velko" "127.0.0.1:$(cat "$run/port")" >"$run/velko.log" 2>&1 &
  velko_pid=$!
  pids+=($velko_pid)
  wait_for 15 dialog_up || fail "$1: no login dialog"
  xdotool windowfocus --sync "$(find_window '登录到服务器')"
  xdotool type --delay 30 "alice"
  xdotool key Tab
  xdotool type --delay 30 "secret7"
  xdotool key Return
  wait_for 15 received secret7 || fail "$1: the password prompt was not answered"
  wait_for 10 frame_up || fail "$1: no main window"
  frame=$(xdotool search --onlyvisible --pid "$velko_pid" | head -1)
}

close_box() { python3 "$here/x11_close_window.py" "$frame" || fail "$run: could not send WM_DELETE_WINDOW"; }

files_written() {
  [ -f "$run/home/Sarvo.DAT" ] || fail "$run: no Sarvo.DAT at exit"
  grep -q '^\[Window\]' "$run/home/Velko.ini" || fail "$run: the window placement was not written"
}

# 1. Disconnected: no question.
start_logged_in run1
xdotool windowfocus --sync "$frame"
# The key reaches the client before the close box's message does: X keeps their order.
xdotool key ctrl+d
close_box
wait_for 10 exited || fail "run1: the client did not end at the close box while disconnected"
question_up && fail "run1: a question was asked while disconnected"
received quit && fail "run1: quit was sent while disconnected"
files_written
say "ok: disconnected, the close box ended the client without a question; files written"

# 2. Connected: asked once; No keeps everything, Yes says quit.
start_logged_in run2
close_box
wait_for 10 question_up || fail "run2: no question at the close box while connected"
xdotool windowfocus --sync "$(find_window '退出系统')"
xdotool key Escape
wait_for 10 bash -c '! xdotool search --onlyvisible --name 退出系统 >/dev/null 2>&1' || fail "run2: No did not close the question"
exited && fail "run2: No ended the client"
xdotool windowfocus --sync "$frame"
xdotool type --delay 30 "look"
xdotool key Return
wait_for 15 received look || fail "run2: the connection did not survive No"
after_pw=$(grep -v ' #replied \| #telnet ' "$run/server.log" | awk '{print $2}' | sed -n '3p')
[ "$after_pw" = "look" ] || fail "run2: after No the server got '$after_pw' before look"
say "ok: connected, the close box asked; No kept the connection and sent nothing"

close_box
wait_for 10 question_up || fail "run2: no question at the second close box"
xdotool windowfocus --sync "$(find_window '退出系统')"
xdotool key Return
wait_for 10 exited || fail "run2: Yes did not end the client"
wait "$velko_pid" 2>/dev/null
received quit || fail "run2: no quit after Yes"
files_written
say "ok: Yes sent quit and ended the client; files written"
say "PASS"
