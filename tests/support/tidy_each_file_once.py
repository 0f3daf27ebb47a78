#!/usr/bin/env python3
"""Runs clang-tidy once for each source file of a build's compile commands.

clang-tidy analyses a file once for every compile command that names it, and
the build compiles common/fast_input.cpp and common/boundary.cpp into each
program with only the program's name defined apart (GUARD_DELIVERABLE, a
string of its messages): twenty-odd analyses of the same code. This writes a
compile database that keeps each file's first command, then runs the given
run-clang-tidy command against it (its -p is this database's folder).

    tidy_each_file_once.py <build dir> <folder for the database> -- <run-clang-tidy> <arguments>...
"""
import json
import os
import subprocess
import sys


def main(argv):
    if len(argv) < 5 or argv[3] != "--":
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    build, folder, command = argv[1], argv[2], argv[4:]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as source:
        commands = json.load(source)
    seen, kept = set(), []
    for entry in commands:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if path not in seen:
            seen.add(path)
            kept.append(entry)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "compile_commands.json"), "w", encoding="utf-8") as target:
        json.dump(kept, target, indent=1)
    print(f"{len(kept)} source files of {len(commands)} compile commands", flush=True)
    return subprocess.call(command + ["-p", folder])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
