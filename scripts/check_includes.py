#!/usr/bin/env python3
"""The subsystem include graph of src/: who includes whom, any cycle, and
whether each module's CMake DEPS name exactly the subsystems it includes.

A subsystem is a folder below src/ (common, platform, terminal, net, ...); its
widgets (ui/) and the Qt adapters (platform/qt/) are nodes of their own, as is
automation/script. Each node is one library: velko_<name> for a core folder,
velko_<name>_ui for its ui/ (platform/qt is velko_platform_ui, automation/script
is velko_script). A cycle is looked for twice: between these libraries, and
between whole subsystems, a folder's widgets counted with its core (terminal/ui
including shell/ while shell/ includes terminal/ is a cycle of the subsystems).
Prints the graph with --graph; exits 1 on a cycle or on DEPS that say more or
less than the includes. --root checks another tree (the check's own test).
"""
import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
MODULE = re.compile(r"velko_(core|ui)_module\(\s*(\w+)([^)]*)\)")


def node_of(rel):
    parts = Path(rel).parts[:-1]
    if not parts:
        return None
    if parts[0] == "automation" and len(parts) > 1 and parts[1] == "script":
        base, rest = "automation/script", parts[2:]
    else:
        base, rest = parts[0], parts[1:]
    if rest and rest[0] in ("ui", "qt"):
        return base + "/" + rest[0]
    return base


def target_of(node):
    if node == "platform/qt":
        return "velko_platform_ui"
    base = node.removesuffix("/ui")
    name = "script" if base == "automation/script" else base
    return f"velko_{name}_ui" if node.endswith("/ui") else f"velko_{name}"


def graph(src):
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        node = node_of(path.relative_to(src))
        if node is None:
            continue
        edges.setdefault(node, {})
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if not (src / target).exists():
                continue
            dst = node_of(target)
            if dst and dst != node:
                edges[node].setdefault(dst, []).append(f"{path.relative_to(src)} -> {target}")
    return edges


def cycles(edges):
    found, state, stack = [], {}, []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(edges.get(n, {})):
            if state.get(m) == 1:
                found.append(stack[stack.index(m):] + [m])
            elif m not in state:
                visit(m)
        stack.pop()
        state[n] = 2

    for n in sorted(edges):
        if n not in state:
            visit(n)
    return found


def subsystems(edges):
    """The graph with every node folded into its top folder below src/."""
    folded = {}
    for node, targets in edges.items():
        top = node.split("/")[0]
        folded.setdefault(top, {})
        for target, why in targets.items():
            if target.split("/")[0] != top:
                folded[top].setdefault(target.split("/")[0], []).extend(why)
    return folded


def declared_deps(src):
    """node -> the velko_ targets its CMakeLists.txt names after DEPS."""
    deps = {}
    for lists in sorted(src.rglob("CMakeLists.txt")):
        for _, _, args in MODULE.findall(lists.read_text(encoding="utf-8")):
            words = args.split()
            named = []
            if "DEPS" in words:
                for word in words[words.index("DEPS") + 1:]:
                    if word == "EXCLUDE":
                        break
                    named.append(word)
            node = node_of(lists.relative_to(src))
            deps[node] = {w for w in named if w.startswith("velko_")}
    return deps


def dep_mismatches(edges, deps):
    problems = []
    for node in sorted(set(edges) | set(deps)):
        if node not in deps:
            problems.append(f"{node}: no velko_core_module / velko_ui_module declares it")
            continue
        included = {target_of(n): n for n in edges.get(node, {})}
        for target in sorted(set(included) - deps[node]):
            problems.append(f"{node}: DEPS lack {target} ({edges[node][included[target]][0]})")
        for target in sorted(deps[node] - set(included)):
            problems.append(f"{node}: DEPS name {target}, which it never includes")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--graph", action="store_true", help="print who includes whom")
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent,
                        help="the source tree (its src/ is read)")
    args = parser.parse_args()
    src = args.root / "src"
    edges = graph(src)
    if args.graph:
        for n in sorted(edges):
            print(f"{n}: {' '.join(sorted(edges[n]))}")
    bad = []
    for graph_of, kind in ((edges, "cycle"), (subsystems(edges), "subsystem cycle")):
        for cycle in cycles(graph_of):
            bad.append(cycle)
            print(f"{kind}: " + " -> ".join(cycle))
            for a, b in zip(cycle, cycle[1:]):
                print("  " + graph_of[a][b][0])
    problems = dep_mismatches(edges, declared_deps(src))
    for problem in problems:
        print(problem)
    return 1 if bad or problems else 0


if __name__ == "__main__":
    sys.exit(main())
