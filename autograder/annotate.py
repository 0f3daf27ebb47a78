"""Writes into a platform's results.json what the judge could not know.

    annotate.py gradescope|prairielearn RESULTS NOTES

The judge saw a folder of programs; the autograder knows, for each deliverable
that had none, why: its source did not compile, or nothing was submitted. Each
NOTES/<deliverable>.txt holds that verdict on its first line and the report
after it; the test of that deliverable gets them in place of the judge's "no
solution", and the summary names them. The file is replaced whole, through a
temporary file beside it, so that it is never left half written.
"""

import json
import os
import sys


def notes_in(folder):
    notes = {}
    for entry in sorted(os.listdir(folder)):
        if entry.endswith(".txt"):
            with open(os.path.join(folder, entry), encoding="utf-8", errors="replace") as f:
                verdict, _, report = f.read().partition("\n")
            notes[entry[: -len(".txt")]] = (verdict, report)
    return notes


def main():
    platform, path, folder = sys.argv[1:4]
    with open(path, encoding="utf-8") as f:
        results = json.load(f)
    notes = notes_in(folder)
    lines = []
    for test in results.get("tests", []):
        if test["name"] not in notes:
            continue
        verdict, report = notes[test["name"]]
        lines.append(f"{test['name']}: {verdict}")
        test["output"] = report
        if platform == "prairielearn":
            test["message"] = verdict
    if lines:
        summary = "\n".join(lines)
        results["output"] = f"{results.get('output', '')}\n{summary}".lstrip("\n")
        if platform == "prairielearn":
            results["message"] = f"{results.get('message', '')}; {'; '.join(lines)}".lstrip("; ")
    partial = path + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        json.dump(results, f, indent=2, ensure_ascii=False)
        f.write("\n")
    os.replace(partial, path)


if __name__ == "__main__":
    main()
