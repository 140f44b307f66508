#!/usr/bin/python3
"""Checks that no source file of the repository is compiled into two targets: code that two
targets share lives in a library that both link, so that it is built (and instrumented, and
linted) once. Reads a build's compile database: check_compiled_once.py <compile_commands.json>
<source root>. Generated files (in the build folder) are left out."""
import collections
import json
import os
import sys


def main():
    database, root = sys.argv[1], os.path.realpath(sys.argv[2]) + os.sep
    build = os.path.realpath(os.path.dirname(database)) + os.sep
    seen = collections.defaultdict(set)
    for entry in json.load(open(database, encoding="utf-8")):
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if not source.startswith(root) or source.startswith(build):
            continue
        seen[os.path.relpath(source, root)].add(entry.get("output", entry["command"]))
    twice = {s: n for s, n in seen.items() if len(n) > 1}
    for source in sorted(twice):
        print(f"{source} is compiled {len(twice[source])} times; put it in a library that "
              "the targets link")
    return 1 if twice else 0


if __name__ == "__main__":
    sys.exit(main())
