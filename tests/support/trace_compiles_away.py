#!/usr/bin/env python3
"""Shows that the trace points of common/trace.h compile to nothing in an
ordinary build: every program source is compiled once more, with this build's
own compile command, after its trace points and the include of the header have
been taken out, and the machine code of both objects (every code section,
disassembled with relocations, offsets and addresses removed) must be the same.

A learner's own file with the trace points of include/exercise/trace.h is held
to the same: compiled as a learner would, without EXERCISE_TRACE, unoptimised
and optimised, and once more without its trace points and the header's include.

usage: trace_compiles_away.py <build dir> <source dir>
       trace_compiles_away.py --learner <compiler> <include dir> <source>
"""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

SUBSYSTEMS = ("dp_menu", "graphs", "greedy", "dp_single", "numbers", "sequences")
VALUES = ("TRACE_RETURN", "TRACE_RESULT")          # replaced by their parenthesised value
INCLUDE = '#include "common/trace.h"\n'
LEARNER_INCLUDE = '#include "exercise/trace.h"\n'


def closing(text, start):
    """Index just past the parenthesis that closes the one at text[start]."""
    depth = 0
    for k in range(start, len(text)):
        if text[k] == "(":
            depth += 1
        elif text[k] == ")":
            depth -= 1
            if depth == 0:
                return k + 1
    raise ValueError("unbalanced parentheses")


def top_level_arguments(inner):
    """The comma-separated arguments of a macro call's inside, at depth 0."""
    parts, depth, last = [], 0, 0
    for k, c in enumerate(inner):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(inner[last:k])
            last = k + 1
    parts.append(inner[last:])
    return parts


def strip(source, include=INCLUDE):
    """The source without trace points, as it would read had they never been written."""
    if include not in source:
        raise ValueError(f"the source does not include {include.split()[1]}")
    source = source.replace(include, "")
    pattern = re.compile(r"\b(TRACE_CALL|TRACE_IF|TRACE_RETURN|TRACE_RESULT|TRACE_FRAME_BOUND|TRACE)\(")
    out, position = "", 0
    while True:
        found = pattern.search(source, position)
        if not found:
            return out + source[position:]
        name, open_paren = found.group(1), found.end() - 1
        end = closing(source, open_paren)
        out += source[position:found.start()]
        inner = source[open_paren + 1:end - 1]
        if name in VALUES:
            out += "(" + inner + ")"
        elif name == "TRACE_FRAME_BOUND":
            out += "(" + top_level_arguments(inner)[0].strip() + ")"
        else:
            # A statement of its own, alone on its lines: it goes with its line.
            after = re.match(r"[ \t]*;[ \t]*(//[^\n]*)?\n", source[end:])
            line_start = out.rfind("\n") + 1
            if not after or out[line_start:].strip():
                line = source.count("\n", 0, found.start()) + 1
                raise ValueError(f"line {line}: {name} does not stand alone on its lines")
            out = out[:line_start]
            end += after.end()
        position = end


def disassembly(obj):
    listing = subprocess.run(["objdump", "-d", "-r", "-w", "--no-show-raw-insn", obj], check=True,
                             capture_output=True, text=True).stdout
    lines = []
    for line in listing.splitlines()[2:]:  # the first lines name the file
        line = re.sub(r"^\s*[0-9a-f]+:\s*", "", line)      # offsets of instructions and relocations
        line = re.sub(r"^[0-9a-f]+ <", "<", line)           # addresses of symbols
        line = re.sub(r"\b[0-9a-f]+ <", "<", line)          # targets of jumps and calls
        if line.strip():
            lines.append(line)
    return lines


def check(entry, scratch):
    source_path = entry["file"]
    with open(source_path, encoding="utf-8") as f:
        try:
            stripped = strip(f.read())
        except ValueError as error:
            return f"{source_path}: {error}"
    name = os.path.basename(source_path)
    work = tempfile.mkdtemp(dir=scratch)
    stripped_path = os.path.join(work, name)
    with open(stripped_path, "w", encoding="utf-8") as f:
        f.write(stripped)
    arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    output = arguments[arguments.index("-o") + 1]
    original = os.path.join(entry["directory"], output)
    again = os.path.join(work, name + ".o")
    command = [stripped_path if a == source_path else a for a in arguments]
    command[command.index("-o") + 1] = again
    command = [a for a in command if not a.startswith("-MD") and a not in ("-MF", "-MT")]
    compiled = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    if compiled.returncode != 0:
        return f"{source_path}: the source without trace points does not compile:\n{compiled.stderr}"
    a, b = disassembly(original), disassembly(again)
    if a != b:
        for k, (x, y) in enumerate(zip(a, b)):
            if x != y:
                return f"{source_path}: machine code differs at line {k}:\n  with:    {x}\n  without: {y}"
        return f"{source_path}: machine code differs in length ({len(a)} and {len(b)} lines)"
    return None


def without_padding(lines):
    """The listing without no-op instructions and the offsets they shift."""
    kept = []
    for line in lines:
        if line.strip() in ("nop", "xchg   %ax,%ax") or line.strip().startswith("nop"):
            continue
        line = re.sub(r"\+0x[0-9a-f]+>", ">", line)
        kept.append(re.sub(r"\t[0-9a-f]+: (R_)", r"\t\1", line))
    return kept


def learner(compiler, include_dir, source_path):
    """The learner's file against itself without trace points: the same machine
    code optimised (-O1, -O2); unoptimised (-O0, a learner's default) the same
    instructions, g++ placing a padding nop by the source lines of the tokens
    that TRACE_RETURN's parentheses come from."""
    with open(source_path, encoding="utf-8") as f:
        stripped = strip(f.read(), LEARNER_INCLUDE)
    faults = []
    with tempfile.TemporaryDirectory() as work:
        stripped_path = os.path.join(work, os.path.basename(source_path))
        with open(stripped_path, "w", encoding="utf-8") as f:
            f.write(stripped)
        for level, same in (("-O0", without_padding), ("-O1", list), ("-O2", list)):
            objects = []
            for k, path in enumerate((source_path, stripped_path)):
                obj = os.path.join(work, f"{k}{level}.o")
                subprocess.run([compiler, "-std=c++17", level, "-I", include_dir, "-c", path, "-o", obj], check=True)
                objects.append(same(disassembly(obj)))
            if objects[0] != objects[1]:
                faults.append(f"{source_path}: with {level} the machine code differs without its trace points")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{source_path}: the same machine code without its trace points (-O0: but for padding)")
    return 1 if faults else 0


def main():
    if sys.argv[1] == "--learner":
        return learner(*sys.argv[2:5])
    build, source = sys.argv[1], os.path.realpath(sys.argv[2])
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    chosen = []
    for entry in entries:
        path = os.path.realpath(entry["file"])
        relative = os.path.relpath(path, source)
        command = entry.get("command", " ".join(entry.get("arguments", [])))
        if relative.split(os.sep)[0] in SUBSYSTEMS and "EXERCISE_TRACE" not in command:
            chosen.append(entry)
    if len(chosen) < 23:  # the 22 programs and the shared adjacency list
        print(f"only {len(chosen)} program sources in the compile commands")
        return 1
    with tempfile.TemporaryDirectory() as scratch, ThreadPoolExecutor(max_workers=4) as pool:
        faults = [fault for fault in pool.map(lambda e: check(e, scratch), chosen) if fault]
    for fault in faults:
        print(fault)
    print(f"{len(chosen) - len(faults)} of {len(chosen)} sources: the same machine code without their trace points")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
