"""The script loops of bench/compare/*.vbs in Python 3, for the table
scripts/bench_scripts.sh prints.
Usage: python3 loops.py arith|append|calls|arrays|conditions|parsing|dictionary [runs]
Prints the median CPU milliseconds of the runs. Script-level variables of a
.vbs file are globals, so the loops run at module level through exec."""
import statistics
import sys
import time

LOOPS = {
    "arith": """
total = 0
for i in range(1, 1000001):
    total = total + (i * 2) % 7
    s = "hp " + str(i) + "/" + str(total)
""",
    # s = s + "x" on a global copies the whole string each time (a million
    # of them take minutes), so the string grows in a buffer, as the .vbs one
    # does in place.
    "append": """
parts = []
for i in range(1, 1000001):
    parts.append("x")
s = "".join(parts)
assert len(s) == 1000000
""",
    "arrays": """
a = [0] * 1000
for i in range(0, 1000000):
    a[i % 1000] = a[i % 1000] + 1
""",
    "conditions": """
c = 0
for i in range(1, 1000001):
    if i % 3 == 0:
        c = c + 1
    elif i % 3 == 1:
        c = c + 2
""",
    # InStr, Mid, Len and CLng as str.find, slicing, len and int.
    "parsing": """
line = "hp 1234/5678 mp 90/120"
n = 0
for i in range(1, 300001):
    p = line.find("/") + 1
    n = n + len(line[3:p - 1]) + int(line[3:p - 1])
""",
    "dictionary": """
d = {}
d["hp"] = 0
d["mp"] = 0
for i in range(1, 300001):
    d["hp"] = d["hp"] + 1
""",
    "calls": """
def add(a, b):
    return a + b
n = 0
for i in range(1, 1000001):
    n = add(n, 1)
assert n == 1000000
""",
}


def main():
    name = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    code = compile(LOOPS[name], name, "exec")
    times = []
    for _ in range(runs):
        scope = {}
        t0 = time.process_time()
        exec(code, scope)
        times.append((time.process_time() - t0) * 1000)
    print("%.1f" % statistics.median(times))


main()
