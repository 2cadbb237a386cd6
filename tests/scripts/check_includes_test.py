#!/usr/bin/env python3
"""The include check on small source trees: a clean one passes; a cycle
between libraries or subsystems and DEPS that say more or less than the includes fail."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

# Three subsystems: terminal and net include common; net/ui includes net.
CLEAN = {
    "common/CMakeLists.txt": "velko_core_module(common)\n",
    "common/gbk.h": "#pragma once\n",
    "terminal/CMakeLists.txt": "velko_core_module(terminal DEPS velko_common)\n",
    "terminal/line_buffer.h": '#include "common/gbk.h"\n',
    "net/CMakeLists.txt": "velko_core_module(net DEPS velko_common velko_terminal)\n",
    "net/session.cpp": '#include "common/gbk.h"\n#include "terminal/line_buffer.h"\n#include <string>\n',
    "net/ui/CMakeLists.txt": "velko_ui_module(net DEPS velko_net)\n",
    "net/ui/session_view.cpp": '#include "net/session.h"\n#include "net/missing.h"\n',
    "net/session.h": "#pragma once\n",
}


def run(changes):
    with tempfile.TemporaryDirectory() as root:
        files = {**CLEAN, **changes}
        for rel, text in files.items():
            path = Path(root, "src", rel)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckIncludesTest(unittest.TestCase):
    def test_trees(self):
        cases = [
            ("clean tree", {}, 0, ""),
            ("a lower subsystem includes a higher one",
             {"terminal/line_buffer.h": '#include "common/gbk.h"\n#include "net/session.h"\n',
              "terminal/CMakeLists.txt": "velko_core_module(terminal DEPS velko_common velko_net)\n"},
             1, "cycle: net -> terminal -> net"),
            ("a lower subsystem's widgets include a higher one",
             {"terminal/ui/CMakeLists.txt": "velko_ui_module(terminal DEPS velko_net)\n",
              "terminal/ui/view.cpp": '#include "net/session.h"\n'},
             1, "subsystem cycle: net -> terminal -> net"),
            ("an include the DEPS do not name",
             {"net/CMakeLists.txt": "velko_core_module(net DEPS velko_common)\n"}, 1, "net: DEPS lack velko_terminal"),
            ("a DEPS entry nothing includes",
             {"terminal/CMakeLists.txt": "velko_core_module(terminal DEPS velko_common velko_net)\n"},
             1, "terminal: DEPS name velko_net, which it never includes"),
            ("a ui module's own core library left out",
             {"net/ui/CMakeLists.txt": "velko_ui_module(net)\n"}, 1, "net/ui: DEPS lack velko_net"),
        ]
        for name, changes, code, message in cases:
            with self.subTest(name):
                got_code, out = run(changes)
                self.assertEqual(got_code, code, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
