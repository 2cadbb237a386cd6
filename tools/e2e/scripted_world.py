#!/usr/bin/env python3
"""A throw-away game server for the Xvfb check: one client on 127.0.0.1.

It greets in colour and GBK, asks for the name and the password the way the
example site's game does (prompts without a line end, IAC WILL ECHO after the
password prompt, and, as telnet servers do, IAC WONT ECHO only once the client
has answered with IAC DO ECHO), then shows a room and answers a few commands. Every line
the client sends is written to the log as "<seconds since start> <line>".

    scripted_world.py PORT_FILE LOG_FILE [--linger SECONDS]
"""
import os
import socket
import sys
import time

ESC = "\033"


def gbk(text):
    return text.encode("gbk")


def colour(code, text):
    return gbk(f"{ESC}[{code}m{text}{ESC}[0m")


ROOM = b"".join([
    colour("1;36", "乌尔马伦城门") + b"\r\n",
    gbk("    高大的城墙巍然耸立，城门洞里凉风习习。守卫们警惕地注视着来往的行人，") + b"\r\n",
    gbk("偶尔有一辆马车从城外的石板路上辘辘驶来。") + b"\r\n",
    gbk("    明显的出口有 ") + colour("1;37", "north") + gbk("、") + colour("1;37", "south") +
    gbk(" 和 ") + colour("1;37", "east") + gbk("。") + b"\r\n",
    colour("33", "  城门守卫(Guard)") + b"\r\n",
    colour("32", "  一只小黄狗(Dog)") + b"\r\n",
])

def map_reply():
    """Rows of forest and a map line that the client's 4,096-byte read cuts
    in the middle, between two whole characters."""
    row = colour("32", "一片茂密的树林，林间小路弯弯曲曲。") + b"\r\n"
    rows = b""
    while len(rows) + len(row) <= 4096 - 40:
        rows += row
    line = gbk("【地图】北边是城中大街，南边是乌尔马伦城门，东边是一片树林。")
    head = len(gbk("【地图】北边是城中"))
    dots = b"." * (4096 - len(rows) - head)
    return rows + dots + line + b"\r\n"


REPLIES = {
    "map": map_reply(),
    "look": ROOM,
    "n": colour("32", "你向北走去。") + b"\r\n" + colour("1;36", "城中大街") + b"\r\n",
    "s": colour("32", "你向南走去。") + b"\r\n" + colour("1;31", "【谣言】某人：听说城西的老井里藏着宝物！") + b"\r\n",
}


WILL_ECHO, WONT_ECHO, DO_ECHO = b"\xff\xfb\x01", b"\xff\xfc\x01", b"\xff\xfd\x01"


def take_telnet(data, carry):
    """Text without telnet commands, the client's echo answers in order, and
    the unfinished command the read ended in."""
    data = carry + data
    text, answers, i = bytearray(), [], 0
    while i < len(data):
        if data[i] != 0xFF:
            text.append(data[i])
            i += 1
            continue
        if i + 1 >= len(data) or (0xFB <= data[i + 1] <= 0xFE and i + 2 >= len(data)):
            return bytes(text), answers, data[i:]
        if 0xFB <= data[i + 1] <= 0xFE:
            if data[i + 2] == 0x01 and data[i + 1] in (0xFD, 0xFE):
                answers.append(data[i + 1] == 0xFD)
            i += 3
        elif data[i + 1] == 0xFA:
            # A subnegotiation (the client's window size, its terminal type)
            # runs to IAC SE; a doubled IAC inside it is data.
            j = i + 2
            while j + 1 < len(data) and not (data[j] == 0xFF and data[j + 1] == 0xF0):
                j += 2 if data[j] == 0xFF else 1
            if j + 1 >= len(data):
                return bytes(text), answers, data[i:]
            i = j + 2
        else:
            i += 2
    return bytes(text), answers, b""


def main():
    port_file, log_file = sys.argv[1], sys.argv[2]
    linger = float(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[3] == "--linger" else 60.0
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(linger)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(port_file + ".tmp", port_file)

    start = time.monotonic()
    log = open(log_file, "w", buffering=1, encoding="utf-8", errors="replace")
    try:
        conn, _ = listener.accept()
    except socket.timeout:
        return 1
    conn.settimeout(linger)
    conn.sendall(b"\xff\xfd\x18\xff\xfd\x1f" + colour("1;32", "欢迎来到乌尔马伦！") + b"\r\n" +
                 gbk("您的英文名字(新玩家可以选择一喜欢的名字)："))
    state = "name"
    pending = b""
    carry = b""
    echo_on = False      # the client took the echo (DO ECHO)
    give_back = False    # the password is in: the echo goes back once taken
    while True:
        try:
            data = conn.recv(4096)
        except (socket.timeout, ConnectionResetError):
            break
        if not data:
            break
        text, answers, carry = take_telnet(data, carry)
        for agreed in answers:
            if agreed and give_back:
                conn.sendall(WONT_ECHO)
                give_back = False
            else:
                echo_on = agreed
            log.write(f"{time.monotonic() - start:.3f} #telnet {'DO' if agreed else 'DONT'} ECHO\n")
        pending += text
        while b"\r\n" in pending:
            raw, pending = pending.split(b"\r\n", 1)
            line = raw.decode("gbk", errors="replace")
            log.write(f"{time.monotonic() - start:.3f} {line}\n")
            if state == "name":
                state = "password"
                conn.sendall(gbk("这个角色已经存在，请输入该角色的密码：") + WILL_ECHO)
            elif state == "password":
                state = "playing"
                give_back = not echo_on
                conn.sendall((WONT_ECHO if echo_on else b"") + b"\r\n" +
                             colour("1;33", "你连线进入了乌尔马伦。") + b"\r\n" + ROOM)
                echo_on = False
            elif line in REPLIES:
                conn.sendall(REPLIES[line])
                log.write(f"{time.monotonic() - start:.3f} #replied {line}\n")
            elif line == "quit":
                conn.sendall(gbk("欢迎下次再来！") + b"\r\n")
    conn.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
