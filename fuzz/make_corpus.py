#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/): small
examples of each format, made by hand after the writers of the client.
Run it again after changing a format; the files are kept in the repository."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def g(text):
    return text.encode("gbk")


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


IAC, SB, SE, WILL, WONT, DO, DONT, GA, EOR = 255, 250, 240, 251, 252, 253, 254, 249, 239


def iac(*codes):
    return bytes([IAC, *codes])


# receive_road: width, frame start, frame end, flags, then the server's bytes.
room = g("【扬州城】\r\n") + b"\x1b[1;32m" + g("这里是扬州城的中心广场。") + b"\x1b[2;37;0m\r\n"
combat = b"\x1b[1;31m" + g("你一招「亢龙有悔」打在对手身上！") + b"\x1b[0m\r\n"
prompt = g("> ") + iac(GA)
frames = b"\x19statu " + g("气血:900/1600") + b"\x1a" + b"\x19lbadd0" + g("北门") + b"\x1a"
mccp_stream = zlib.compress(room + combat * 3)
road = {
    "plain_lines": (10, 25, 26, 0, room + combat + prompt),
    "telnet_negotiation": (20, 25, 26, 0, iac(WILL, 1) + iac(DO, 24) + iac(DO, 31) + iac(WILL, 3) + iac(DO, 42)
                           + iac(SB, 24, 1, SE) + iac(SB, 42, 1) + b" GBK UTF-8" + iac(SE) + room + iac(WONT, 1)),
    "frames": (16, 25, 26, 1, room + frames + combat + b"\x19ptext" + g("有人说话") + b"\x1a"),
    "mccp2": (12, 25, 26, 0, iac(WILL, 86) + iac(SB, 86, IAC, SE) + mccp_stream),
    "mccp2_corrupt": (12, 25, 26, 0, iac(WILL, 86) + iac(SB, 86, IAC, SE) + b"\x78\x9c\xff\xff\x00garbage"),
    "utf8_site": (8, 25, 26, 2, "【扬州】你好，世界\r\n".encode("utf-8") + b"\x1b[33m" + "黄色".encode("utf-8") + b"\r\n"),
    "cut_reads": (4, 25, 26, 8 | 4, combat * 4 + prompt),
    "ansi_heavy": (6, 25, 26, 0, b"\x1b[1;33;44m\x1b[K\x1b[2J\x1b[H\x1b[5;10H" + g("金") + b"\x1b[0;1;4;5;7m\ttab\x07\x08x\r\n"
                   + b"\x1b[38;5;200m" + b"\x1b[" + b";" * 40 + b"m" + b"\x1b]0;title\x07\r\n"),
    "unclosed_frame": (10, 25, 26, 0, b"text\r\n\x19statu never closed " + g("中文") * 20),
    "other_frame_bytes": (10, 2, 3, 1, b"\x02statu abc\x03line\r\n\x02lbcle0\x03"),
    "eor_prompt": (10, 25, 26, 0, iac(WILL, 25) + g("请输入名字：") + iac(EOR)),
    "cut_characters": (3, 25, 26, 16, g("中文字符被读取切开") + b"\x1b[3" + b"1m" + g("红") + b"\n"),
}
for name, (width, start, end, flags, data) in road.items():
    write("receive_road", name, bytes([width, start, end, flags]) + data)

# proxy_handshake: flags (type-1 in the low two bits, 4 logon, 8 name known), then the reply.
game = b"Welcome.\r\n"
proxy = {
    "socks4_granted": (0 | 8, bytes([0, 90, 0, 0, 0, 0, 0, 0]) + game),
    "socks4_rejected": (0 | 8, bytes([0, 91, 0, 0, 0, 0, 0, 0])),
    "socks4a_by_name": (1, bytes([0, 90, 0, 0, 0, 0, 0, 0]) + game),
    "socks5_none": (2 | 8, bytes([5, 0]) + bytes([5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90]) + game),
    "socks5_logon": (2 | 4 | 8, bytes([5, 2, 1, 0]) + bytes([5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x90]) + game),
    "socks5_name_reply": (2, bytes([5, 0, 5, 0, 0, 3, 10]) + b"proxy.host" + bytes([0x1F, 0x90]) + game),
    "socks5_ipv6_reply": (2 | 8, bytes([5, 0, 5, 0, 0, 4]) + bytes(16) + bytes([0x1F, 0x90])),
    "socks5_refused": (2 | 8, bytes([5, 0xFF])),
    "http_ok": (3 | 8, b"HTTP/1.1 200 Connection established\r\nProxy-agent: x\r\n\r\n" + game),
    "http_logon_denied": (3 | 4 | 8, b"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n"),
    "http_lf_only": (3 | 8, b"HTTP/1.1 200 OK\n\n" + game),
    "http_truncated": (3 | 8, b"HTTP/1.1 2"),
}
for name, (flags, reply) in proxy.items():
    write("proxy_handshake", name, bytes([flags]) + reply)

# server_dispatcher: display flag, sending flag, then frames each ended by byte 26.
def frames_of(*bodies):
    return b"".join(b + b"\x1a" for b in bodies)


dispatch = {
    "handshake": frames_of(b"connect \x01\x02\x03\x04", b"version", b"support"),
    "lists": frames_of(b"lbadd0" + g("北门$zj#南门$zj#"), b"lbadd1" + g("长剑") + b"$zj#",
                       b"lbrem0" + g("北门"), b"lbcle1", b"lbadd2" + g("张三") + b"(zs)$zj#"),
    "menus": frames_of(b"mbegi 1", b"mitem look", b"mitem " + g("攻击"), b"mendd", b"mbadd 2 " + g("菜单"),
                       b"mbase 2", b"cmdba 2"),
    "chat": frames_of(b"ctell zs " + g("你好$$再见"), b"cchat " + g("闲聊") + b"\x1b[1;32mhi"),
    "profile": frames_of(b"qqinf0name=" + g("张三") + b"$$sex=" + g("男") + b"$$icon=12$$",
                         b"qqinf1name=lisi$$"),
    "alert_exits": frames_of(b"alert " + g("系统通知$$第二行"), b"bnway north;south;east", b"ptext " + g("公共频道")),
    "icons_status": frames_of(b"licon 12 " + g("图标行"), b"dlurl http://example.org/icons/",
                              b"statu " + g("气血:900/1600 内力:100/200")),
    "close": frames_of(b"cclos", b"logout", b"bkpic sky.gif", b"abcde unknown"),
    "no_start_byte": frames_of(b"!statu plain", b"!", b""),
}
for name, data in dispatch.items():
    write("server_dispatcher", name, bytes([0, 0]) + data)


# files: the reader's number, then the file.
def trigger_record(text, command, cls=b"", name=b"", flags=(0, 0, 0, 0, 1)):
    rec = struct.pack("<5I", *flags)
    for field, width in ((cls, 21), (name, 21), (command, 256), (text, 256)):
        rec += field[: width - 1].ljust(width, b"\0")
    return rec + b"\0\0"


def trg(records, count=None):
    header = (b"%04d" % (len(records) if count is None else count)) + b"Sarvo Trigger Data File v1.0"
    return header.ljust(40, b"\0") + b"".join(records)


def timer_entry(unit, command):
    return struct.pack("<i", unit) + command[:127].ljust(128, b"\0")


def tm(entries, unit=1000, cycle=50, count=None):
    header = b"!Tm!\0" + struct.pack("<3i", unit, cycle, len(entries) if count is None else count)
    return header + b"".join(entries)


alias_mark = g("!@#//机器人命令集文件#@!WRITE_BY_BRENMAR")


def login_record(port, host, user, password):
    return (struct.pack("<I", port) + b"Sarvo data file v1.0".ljust(22, b"\0") + host.ljust(80, b"\0")
            + user.ljust(20, b"\0") + password.ljust(20, b"\0"))


files = {
    "trg_two": (0, trg([trigger_record(g("你饿了"), b"eat liang", b"food"),
                        trigger_record(b"*hits you*", b"#3 heal", flags=(1, 0, 0, 1, 1))])),
    "trg_count_lies": (0, trg([trigger_record(b"x", b"y")], count=9999)),
    "trg_empty": (0, trg([])),
    "trg_bad_digits": (0, b"12x4Sarvo Trigger Data File v1.0".ljust(40, b"\0")),
    "tm_two": (1, tm([timer_entry(5, b"look"), timer_entry(0, g("喝水"))])),
    "tm_negative": (1, tm([timer_entry(-1, b"x")], unit=-5, cycle=0, count=-3)),
    "cmd_aliases": (2, alias_mark + b"\r\nk_~!kill $1;look\r\n" + g("吃") + b"_~!eat liang\r\nno separator\r\n"),
    "cmd_no_mark": (2, b"k_~!kill\r\n"),
    "mud_dat": (3, b"[mud]\r\nmudnum=2\r\nmud0=" + g("侠客行") + b";127.0.0.1:6716\r\nmud1=other;host:23\r\n"
                b"[" + g("侠客行") + b"]\r\ntitle=xkx\r\nin_id=" + g("请输入") + b"\r\ncmd_sprb=25\r\ncmd_spre=26\r\n"
                b"encoding=UTF-8\r\nintro=line$$two\r\nsupport=" + g("支持") + b"\r\n[other]\r\ntitle=o\r\n"),
    "mud_dat_holes": (3, b"[mud]\nmudnum=99999\nmud7=x;y:1\nmud-1=z\nmudx=q\n[x]\ncmd_sprb=-300\n"),
    "ini_settings": (4, b"[Options]\r\nmax_width=80\r\nbuff_size=0\r\nTABSIZE=-1\r\n[font]\r\nsize=10\r\n"
                     b"face=" + g("宋体") + b"\r\n; comment\r\nkey without value\r\n[]\r\n=v\r\n"),
    "ini_odd": (4, b"[a\r\n[b]]\r\n  k = v  \r\n[B]\r\nK=2\r\n\r\n\xef\xbb\xbf[c]\r\n"),
    "sarvo_dat": (5, login_record(6716, b"127.0.0.1", b"zhangsan", b"\x12\x34\x56")),
    "sarvo_short": (5, b"Sarvo data"),
    "char_dat": (6, b"Sarvo data file v1.0".ljust(120, b"\0") + login_record(23, b"mud.example", b"li", b"")),
    "char_bad_header": (6, b"x" * 266),
    "key_ini": (7, b"[keys]\r\nF1=look\r\nF2=" + g("吃") + b"\r\nF10=#3 n\r\n"),
    "hot_list": (8, g("张三") + b"\r\n\r\nlisi\n\rwang\r"),
    "selfinfo": (9, b"\x01\x02\x03scrambled?"),
}
for name, (reader, data) in files.items():
    write("files", name, bytes([reader]) + data)

# commands: flags, then lines typed into the command box.
commands = {
    "plain": b"\x03look\nn\n" + g("说 你好") + b"\n",
    "repeat": b"\x03#3 n\n#10 look;hp\n#0 x\n#-1 y\n#99999999 z\n",
    "aliases": b"\x03k rat\ngo\nself\nk\n",
    "client_commands": b"\x03#t+ food\n#t- food\n#ts\n#tt\n#testtarg hello\n#wa 500\n#clear\n#connect\n",
    "pieces": b"\x03n;s;e;w\n#2 n;#wa 100;s\n;;;\n\\;x\n",
    "easy_syntax": b"\x00" + g("北") + b"\n5n\n.\n..\n/\n",
}
for name, data in commands.items():
    write("commands", name, data)

# script: VBScript texts.
scripts = {
    "hello": 'Out.Print "hello"\r\n',
    "loops": "Dim i, s\r\nFor i = 1 To 10 Step 2\r\n  s = s & i\r\nNext\r\nDo While i > 0: i = i - 1: Loop\r\nOut.Print s\r\n",
    "functions": "Function f(x)\r\n  If x < 2 Then f = 1 Else f = x * f(x - 1)\r\nEnd Function\r\nSub s(ByRef a)\r\n  a = a + 1\r\nEnd Sub\r\nDim v: v = 1: s v\r\nOut.Print f(5) & v\r\n",
    "arrays": "Dim a(3), b\r\na(0) = 1\r\nReDim Preserve a(5)\r\nb = Array(1, \"x\", 2.5)\r\nOut.Print UBound(a) & LBound(b) & Join(Split(\"a,b,c\", \",\"), \"-\")\r\n",
    "errors": "On Error Resume Next\r\nx = 1 / 0\r\nOut.Print Err.Number & Err.Description\r\nErr.Clear\r\nOn Error GoTo 0\r\nErr.Raise 5\r\n",
    "select_strings": "s = \"中文abc\"\r\nSelect Case Len(s)\r\n Case 1, 2: Out.Print 1\r\n Case Else: Out.Print Mid(s, 2, 2) & UCase(s) & InStr(s, \"b\") & Replace(s, \"a\", \"x\")\r\nEnd Select\r\n",
    "dates_math": "Out.Print Now & Date & Time & Year(Now) & DateAdd(\"d\", 1, #2024-01-05#) & Int(-2.5) & Fix(2.5) & (7 Mod 3) & (2 ^ 10) & Hex(255) & CInt(\"12\") & Round(2.567, 2)\r\n",
    "syntax_error": "If x Then\r\nOut.Print (\r\n",
    "while_with": "x = 3\r\nWhile x > 0\r\n x = x - 1\r\nWend\r\nWith Out\r\n .Print x\r\nEnd With\r\nConst c = 5\r\nOption Explicit\r\n",
    "infinite_loop": "Do\r\nLoop\r\n",
}
for name, text in scripts.items():
    write("script", name, text.encode("gbk"))

# gbk: a limit byte, a needle, byte 1, the text.
gbk_cases = {
    "ascii": b"\x05ab\x01xxabyyab",
    "chinese": b"\x07" + g("中") + b"\x01" + g("中文中国") + b"a\x81",
    "trail_ascii": b"\x03@\x01\x81@\x81@@",
    "lone_lead": b"\x02a\x01\xfe",
    "mixed_case": b"\x10AbC\x01xxabcABC" + g("大写"),
}
for name, data in gbk_cases.items():
    write("gbk", name, data)

# trigger_match: triggers (flags, text, byte 1, command) a line each, NUL, then lines.
trig = {
    "plain": b"\x00" + g("你饿了") + b"\x01eat\n\x01*hits you*\x01go\0" + g("你饿了，想吃东西") + b"\nthe rat hits you hard\n",
    "wildcards": b"\x00a?c*\x01x\n\x00*,b*,\x01y\n\x08\x1b[1;31m*\x01colour\0abc\n\x1b[1;31mred\nb\n",
    "gbk_aligned": b"\x00@\x01x\n\x00" + g("中") + b"*\x01y\0\x81@\x81@\n" + g("中文") + b"\n",
    "sources": b"\x02side\x01s\n\x04loc\x01l\n\x10off\x01o\0side loc off\n",
}
for name, data in trig.items():
    write("trigger_match", name, data)
