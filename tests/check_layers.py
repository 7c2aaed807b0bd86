#!/usr/bin/env python3
"""Checks the include structure of src/: folders depend one way only
(base <- tokens <- reader -> design <- writer, driver over all of them, and
routeback, the second program, over the same layers beside it),
the writer never includes a reader header, and no two files include each
other, directly or through a longer chain. Prints every offence; exit 1
when there is one."""
import os
import re
import sys

ALLOWED = {
    "base": {"base"},
    "tokens": {"base", "tokens"},
    "design": {"base", "design"},
    "reader": {"base", "tokens", "design", "reader"},
    "writer": {"base", "design", "writer"},
    "driver": {"base", "tokens", "design", "reader", "writer", "driver"},
    "routeback": {"base", "tokens", "design", "reader", "writer", "routeback"},
}

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
include = re.compile(r'^#include "([a-z]+)/([a-z_]+\.h)"', re.M)
graph = {}
problems = []
for folder in sorted(os.listdir(root)):
    path = os.path.join(root, folder)
    if not os.path.isdir(path):
        continue
    if folder not in ALLOWED:
        problems.append(f"unknown folder src/{folder}")
        continue
    for name in sorted(os.listdir(path)):
        if not name.endswith((".h", ".cc")):
            continue
        file = f"{folder}/{name}"
        text = open(os.path.join(path, name), encoding="utf-8").read()
        targets = []
        for target_folder, target_name in include.findall(text):
            target = f"{target_folder}/{target_name}"
            targets.append(target)
            # Tests may use the testing support of any layer below the driver.
            if name.endswith("_test.cc"):
                continue
            if target_folder not in ALLOWED[folder]:
                problems.append(f"{file} includes {target}, a folder above or beside it")
        graph[file] = targets

# Cycles between modules: a module is a header with its .cc (tests left out),
# and it depends on every module whose header one of its files includes. Two
# modules that need each other, directly or through others, are one knot.
modules = {}
for file, targets in graph.items():
    if file.endswith("_test.cc"):
        continue
    module = file.rsplit(".", 1)[0]
    deps = modules.setdefault(module, set())
    for target in targets:
        dep = target.rsplit(".", 1)[0]
        if dep != module:
            deps.add(dep)

state = {}
def visit(node, stack):
    state[node] = "open"
    stack.append(node)
    for dep in sorted(modules.get(node, ())):
        if state.get(dep) == "open":
            problems.append("include cycle: " + " -> ".join(stack[stack.index(dep):] + [dep]))
        elif dep not in state:
            visit(dep, stack)
    stack.pop()
    state[node] = "done"

for node in sorted(modules):
    if node not in state:
        visit(node, [])

for line in problems:
    print(line)
sys.exit(1 if problems else 0)
