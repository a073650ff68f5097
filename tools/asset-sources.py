#!/usr/bin/env python3
"""Prints the files a model script is built from, one a line: the script itself, then every helper
module under assets/src/lib/ that it imports, directly or through another helper, in name order.
A model is out of date when any of them changed. Run from the repository's root."""
import os
import re
import sys

LIB = os.path.join("assets", "src", "lib")
IMPORT = re.compile(r"^\s*(?:import|from)\s+([A-Za-z_][A-Za-z0-9_]*)")


def helpers_of(path):
    found = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = IMPORT.match(line)
            if m and os.path.isfile(os.path.join(LIB, m.group(1) + ".py")):
                found.append(os.path.join(LIB, m.group(1) + ".py"))
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tools/asset-sources.py assets/src/NAME.py")
    script = sys.argv[1]
    seen, todo = set(), helpers_of(script)
    while todo:
        h = todo.pop()
        if h not in seen:
            seen.add(h)
            todo.extend(helpers_of(h))
    print(script)
    for h in sorted(seen):
        print(h)


main()
