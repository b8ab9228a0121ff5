#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder it may not use.

usage: check_layering.py SOURCE_ROOT

The folders and what each may include besides itself, lowest first; a folder
only ever uses folders listed before it, so no cycle can form. Each include
is resolved as the compiler does (beside the including file first, then from
the source root), so a path such as "../search/tree_node.h" counts for the
folder it reaches.
"""

import os
import re
import sys

ALLOWED = {
    "board": set(),
    "playout": {"board"},
    "sgf": {"board"},
    "network": {"board"},
    "reader": {"board"},
    "book": {"board", "sgf"},
    "search": {"board", "playout", "sgf", "network", "reader", "book"},
    "tools": {"board", "playout", "sgf", "network", "reader", "book", "search"},
    "frontend": {"board", "playout", "sgf", "network", "reader", "book", "search", "tools"},
}
# Programs on top: they may use every engine folder, never tests/.
for top in ("training", "bench"):
    ALLOWED[top] = set(ALLOWED["frontend"]) | {"frontend", "training"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".cpp", ".h", ".cl", ".S")


def included_folder(root, path, written):
    """The top folder under root of the file an include names (an include
    that names no file counts as written from the root), or None when it is
    outside every folder."""
    rel = os.path.normpath(written)
    for base in (os.path.dirname(path), root):
        candidate = os.path.realpath(os.path.join(base, written))
        if os.path.isfile(candidate):
            rel = os.path.relpath(candidate, root)
            break
    if rel.startswith(os.pardir) or os.sep not in rel:
        return None
    return rel.split(os.sep, 1)[0]


def faults_under(root):
    root = os.path.realpath(root)
    faults = []
    for top in ALLOWED:
        for base, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = included_folder(root, path, m.group(1))
                        if target is None or target == top:
                            continue
                        known = target in ALLOWED or target == "tests"
                        if known and target not in ALLOWED[top]:
                            faults.append("%s:%d: %s/ may not include %s" % (rel, number, top, m.group(1)))
    return faults


def main():
    faults = faults_under(sys.argv[1])
    for fault in faults:
        print(fault)
    print("%d layering faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
