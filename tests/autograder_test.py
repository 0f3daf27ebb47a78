"""The autograder bundles and the report files that platforms read.

    autograder_test.py <case> --build BUILD --source SOURCE [--cmake CMAKE]

Each case runs the entry points of the bundles that the target `autograder`
made (build/autograder/*.zip, unpacked into a temporary root laid out as the
platform lays it out) with the build's exercise_check, on a small submission,
and validates every results.json against a JSON Schema written here from the
platforms' field lists. The schemas need Debian's python3-jsonschema (run with
/usr/bin/python3): without it a case is skipped (status 77), except under
CI=true, where it must be there.

Cases:
  gradescope    run_autograder on a right, a wrong, a non-compiling and a missing solution
  prairielearn  the entry point grade on the same submission
  failures      the judge missing, ending midway, failing on the collection, the
                points malformed, the script stopped: a valid file each time
  json-dir      --json-dir beside --json under --all-learners
  ci-job        the commands of the CI job in docs/autograding.md
"""

import argparse
import json
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import zipfile
import xml.etree.ElementTree as ElementTree

SKIP = 77

try:
    import jsonschema
except ImportError:
    if os.environ.get("CI") == "true":
        raise
    print("skipped: validating results.json needs Debian's python3-jsonschema")
    sys.exit(SKIP)

VISIBILITY = {"enum": ["hidden", "after_due_date", "after_published", "visible"]}
NUMBER = {"type": "number"}
TEXT = {"type": "string"}


def record(fields, required=None):
    return {
        "type": "object",
        "properties": fields,
        "required": sorted(fields) if required is None else required,
        "additionalProperties": False,
    }


GRADESCOPE = record({
    "score": NUMBER,
    "execution_time": NUMBER,
    "output": TEXT,
    "visibility": VISIBILITY,
    "stdout_visibility": VISIBILITY,
    "tests": {"type": "array", "items": record({
        "name": TEXT,
        "score": NUMBER,
        "max_score": {"type": "number", "minimum": 0},
        "status": {"enum": ["passed", "failed"]},
        "output": TEXT,
        "output_format": {"enum": ["md", "text"]},
        "visibility": VISIBILITY,
    })},
})

PRAIRIELEARN = record({
    "gradable": {"type": "boolean"},
    "score": {"type": "number", "minimum": 0, "maximum": 1},
    "message": TEXT,
    "output": TEXT,
    "tests": {"type": "array", "items": record({
        "name": TEXT,
        "points": {"type": "number", "minimum": 0},
        "max_points": {"type": "number", "minimum": 0},
        "message": TEXT,
        "output": TEXT,
    })},
})

# "isolation", the sandbox's line, is there for a solution that was run, not for a missing one.
JUDGE_TEST = record({
    "name": TEXT, "verdict": TEXT, "score": NUMBER, "max_score": NUMBER,
    "status": {"enum": ["passed", "failed"]}, "output": TEXT, "isolation": TEXT,
}, required=["max_score", "name", "output", "score", "status", "verdict"])
LEARNER = record({"score": NUMBER, "max_score": NUMBER, "tests": {"type": "array", "items": JUDGE_TEST}})
CLASS = record({"score": NUMBER, "max_score": NUMBER, "learners": {"type": "array", "items": record({
    "name": TEXT, "score": NUMBER, "max_score": NUMBER, "tests": {"type": "array", "items": JUDGE_TEST}})}})

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what)


def validated(path, schema):
    """The JSON of `path`, once it validates against `schema` (else the test stops)."""
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    jsonschema.validate(document, schema)
    return document


class Setup:
    def __init__(self, arguments):
        self.build = os.path.abspath(arguments.build)
        self.source = os.path.abspath(arguments.source)
        self.cmake = arguments.cmake
        self.checker = os.path.join(self.build, "bin", "exercise_check")
        self.temporary = tempfile.mkdtemp(prefix="autograder_test_")

    def environment(self, **extra):
        env = dict(os.environ)
        env.update({
            "EXERCISE_CHECK": self.checker,
            "EXERCISE_INCLUDE": os.path.join(self.source, "include"),
            "EXERCISE_CHECK_OPTIONS": "--cases 20 --no-scale",
        })
        env.update(extra)
        return env

    def unpacked(self, platform, folder):
        """The bundle of `platform` unpacked into `folder`, as the platform unpacks it."""
        path = os.path.join(self.build, "autograder", f"exercise-autograder-{platform}.zip")
        with zipfile.ZipFile(path) as bundle:
            for entry in bundle.infolist():
                bundle.extract(entry, folder)
                mode = entry.external_attr >> 16
                if mode:
                    os.chmod(os.path.join(folder, entry.filename), stat.S_IMODE(mode))
        return folder

    def solution(self, name):
        return os.path.join(self.source, "tests", "solutions", name)

    def submission(self, folder):
        """A right C++ solution, a wrong Python one with trace points, one that
        does not compile, and none for min_coins, whose program the collection
        has (planted under its name: it must not be run as it is)."""
        os.makedirs(folder, exist_ok=True)
        shutil.copy(self.solution("tie_ranks.cpp"), folder)
        shutil.copy(self.solution("activity_pick.py"), folder)
        with open(os.path.join(folder, "quirky_add.cpp"), "w") as f:
            f.write("int main( {\n")
        os.symlink(os.path.join(self.build, "bin", "min_coins"), os.path.join(folder, "min_coins"))

    def points(self, bundle, text="tie_ranks 2\nactivity_pick 1\nquirky_add 1.5\nmin_coins 1\n"):
        with open(os.path.join(bundle, "points"), "w") as f:
            f.write("# the assignment\n" + text)


def run_platform(setup, platform, root, env_extra=None, wait=True):
    """Lays out `root` as `platform` does and starts its entry point."""
    if platform == "gradescope":
        bundle = setup.unpacked(platform, os.path.join(root, "source"))
        # Gradescope copies run_autograder to the root and runs it from there.
        shutil.copy(os.path.join(bundle, "run_autograder"), root)
        command = [os.path.join(root, "run_autograder")]
        env = setup.environment(AUTOGRADER_ROOT=root, **(env_extra or {}))
    else:
        bundle = setup.unpacked(platform, os.path.join(root, "tests"))
        command = [os.path.join(bundle, "grade")]
        env = setup.environment(GRADE_ROOT=root, **(env_extra or {}))
    return bundle, command, env


def submission_folder(platform, root):
    return os.path.join(root, "submission" if platform == "gradescope" else "student")


def grade(setup, platform, root, prepare=None, env_extra=None):
    """Runs `platform`'s entry point on the standard submission; the results."""
    bundle, command, env = run_platform(setup, platform, root, env_extra)
    setup.points(bundle)
    setup.submission(submission_folder(platform, root))
    if prepare:
        prepare(bundle)
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=600)
    expect(done.returncode == 0, f"{platform}: the entry point ends with 0, not {done.returncode}: {done.stderr}")
    schema = GRADESCOPE if platform == "gradescope" else PRAIRIELEARN
    return validated(os.path.join(root, "results", "results.json"), schema)


def check_tests(platform, results):
    score, most = ("score", "max_score") if platform == "gradescope" else ("points", "max_points")
    tests = {t["name"]: t for t in results["tests"]}
    expect(sorted(tests) == ["activity_pick", "min_coins", "quirky_add", "tie_ranks"], f"the tests: {sorted(tests)}")
    expected = {"tie_ranks": (2, 2), "activity_pick": (0, 1), "quirky_add": (0, 1.5), "min_coins": (0, 1)}
    for name, (points, max_points) in expected.items():
        t = tests.get(name, {})
        expect((t.get(score), t.get(most)) == (points, max_points),
               f"{platform} {name}: {t.get(score)} of {t.get(most)}, not {points} of {max_points}")
    expect(sum(t[most] for t in results["tests"]) == 5.5, f"{platform}: the assignment's points")
    wrong = tests["activity_pick"]["output"]
    for part in ("wrong answer", "shrunk in", "input:", "the collection's output:", "your output:",
                 "first parting step:"):
        expect(part in wrong, f"{platform}: the report of the wrong solution holds {part!r}: {wrong}")
    expect("quirky_add.cpp does not compile" in tests["quirky_add"]["output"]
           and "error" in tests["quirky_add"]["output"], f"{platform}: the compiler's messages")
    expect("neither min_coins.cpp nor min_coins.py was submitted" in tests["min_coins"]["output"],
           f"{platform}: the planted program is not run: {tests['min_coins']['output']}")
    return tests


def case_gradescope(setup):
    root = os.path.join(setup.temporary, "gradescope")
    results = grade(setup, "gradescope", root)
    tests = check_tests("gradescope", results)
    statuses = {name: t["status"] for name, t in tests.items()}
    expect(statuses == {"tie_ranks": "passed", "activity_pick": "failed", "quirky_add": "failed",
                        "min_coins": "failed"}, f"the statuses: {statuses}")
    expect(results["score"] == 2, f"the score: {results['score']}")
    expect("quirky_add: compile error" in results["output"], f"the summary: {results['output']}")
    # The bundle carries the collection's .deb, with the judge in it.
    debs = [n for n in os.listdir(os.path.join(root, "source")) if n.endswith(".deb")]
    expect(len(debs) == 1, f"the bundle's packages: {debs}")
    if debs and shutil.which("dpkg-deb"):
        listing = subprocess.run(["dpkg-deb", "--contents", os.path.join(root, "source", debs[0])],
                                 capture_output=True, text=True).stdout
        expect("./opt/exercise-collection/bin/exercise_check" in listing, "the .deb holds exercise_check")


def case_prairielearn(setup):
    root = os.path.join(setup.temporary, "prairielearn")
    results = grade(setup, "prairielearn", root)
    tests = check_tests("prairielearn", results)
    expect(results["gradable"] is True, "gradable")
    expect(abs(results["score"] - 2 / 5.5) < 1e-9, f"the score: {results['score']}")
    messages = {name: t["message"] for name, t in tests.items()}
    expect(messages == {"tie_ranks": "accepted", "activity_pick": "wrong answer", "quirky_add": "compile error",
                        "min_coins": "no solution"}, f"the messages: {messages}")


FAKE_JUDGE = """#!/bin/sh
# Answers --help as the judge does; then {behaviour}
if [ "$1" = --help ]; then exec "{checker}" --help; fi
{body}
"""

# The judge's stand-ins: (what it does, the shell that does it, the reason the results give).
HALF_WRITTEN = r"""while [ $# -gt 0 ]; do case "$1" in --gradescope|--prairielearn) shift; printf '{"score": ' >"$1";; esac; shift; done
exit 1"""
STOPPED = """touch "{marker}"
sleep 120"""


def fake_judge(setup, folder, behaviour, body):
    path = os.path.join(folder, "fake_exercise_check")
    with open(path, "w") as f:
        f.write(FAKE_JUDGE.format(behaviour=behaviour, checker=setup.checker, body=body))
    os.chmod(path, 0o755)
    return path


def case_failures(setup):
    """Each way a grading can fail leaves a results.json that validates and says why."""
    for platform in ("gradescope", "prairielearn"):
        schema = GRADESCOPE if platform == "gradescope" else PRAIRIELEARN
        base = os.path.join(setup.temporary, "failures-" + platform)
        os.makedirs(base)
        # The judge alone in a folder, without the collection's programs beside it.
        lone = os.path.join(base, "lone")
        os.makedirs(lone)
        shutil.copy(setup.checker, lone)
        rows = [
            ("the judge is missing", {"EXERCISE_CHECK": "/no/such/exercise_check"}, None,
             "the judge /no/such/exercise_check cannot be started"),
            ("the judge ends midway", {"EXERCISE_CHECK": fake_judge(setup, base, "writes half a file", HALF_WRITTEN)},
             None, "the judge ended with status 1"),
            ("the collection's program is missing", {"EXERCISE_CHECK": os.path.join(lone, "exercise_check")}, None,
             "the judge failed on activity_pick"),
            ("the points are malformed", {}, "tie_ranks 2\nactivity_pick two\n", "points:3: the points of activity_pick"),
        ]
        for index, (label, env_extra, points, reason) in enumerate(rows):
            root = os.path.join(base, str(index))
            bundle, command, env = run_platform(setup, platform, root, env_extra)
            setup.points(bundle, points or "tie_ranks 2\nactivity_pick 1\n")
            # Python only: nothing to compile, so each row is quick.
            os.makedirs(submission_folder(platform, root))
            shutil.copy(setup.solution("activity_pick.py"), submission_folder(platform, root))
            done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
            expect(done.returncode == 0, f"{platform}, {label}: status {done.returncode}")
            results = validated(os.path.join(root, "results", "results.json"), schema)
            said = results["output"] if platform == "gradescope" else results["message"]
            expect(reason in said, f"{platform}, {label}: the results say {said!r}, not {reason!r}")
            expect(results["score"] == 0, f"{platform}, {label}: score {results['score']}")
            if platform == "prairielearn":
                expect(results["gradable"] is False, f"{platform}, {label}: gradable")

        # Stopped by a signal while the judge runs: the platform ends the whole group.
        root = os.path.join(base, "stopped")
        marker = os.path.join(base, "judging")
        judge = fake_judge(setup, base, "waits to be stopped", STOPPED.format(marker=marker))
        bundle, command, env = run_platform(setup, platform, root, {"EXERCISE_CHECK": judge})
        setup.points(bundle)
        os.makedirs(submission_folder(platform, root))
        started = subprocess.Popen(command, env=env, start_new_session=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 120
        while not os.path.exists(marker) and time.monotonic() < deadline and started.poll() is None:
            time.sleep(0.05)
        os.killpg(started.pid, signal.SIGTERM)
        started.wait(timeout=120)
        results = validated(os.path.join(root, "results", "results.json"), schema)
        said = results["output"] if platform == "gradescope" else results["message"]
        expect("it was stopped by a signal" in said, f"{platform}, stopped: the results say {said!r}")


def case_json_dir(setup):
    """--json-dir: a file per learner in the shape of one folder's --json, and
    class.json, the --json of the class; the points weigh both."""
    base = os.path.join(setup.temporary, "class")
    os.makedirs(os.path.join(base, "alice"))
    os.makedirs(os.path.join(base, "bob"))
    os.symlink(os.path.join(setup.build, "bin", "tie_ranks"), os.path.join(base, "alice", "tie_ranks"))
    os.symlink(os.path.join(setup.build, "tests", "solutions", "faulty_activity_pick"),
               os.path.join(base, "bob", "activity_pick"))
    shutil.copy(setup.solution("quirky_add.py"), os.path.join(base, "bob"))
    reports = os.path.join(setup.temporary, "reports")
    os.makedirs(reports)
    points = os.path.join(setup.temporary, "points")
    with open(points, "w") as f:
        f.write("tie_ranks 1\nactivity_pick 2\nquirky_add 1\n")
    summary = os.path.join(setup.temporary, "class.json")
    done = subprocess.run([setup.checker, "--all-learners", base, "--cases", "20", "--no-scale", "--points", points,
                           "--json-dir", reports, "--json", summary], capture_output=True, text=True, timeout=600)
    expect(done.returncode == 1, f"--json-dir: status {done.returncode}: {done.stderr}")
    expect(sorted(os.listdir(reports)) == ["alice.json", "bob.json", "class.json"], f"the files: {os.listdir(reports)}")
    whole = validated(os.path.join(reports, "class.json"), CLASS)
    expect(whole == validated(summary, CLASS), "class.json is what --json writes")
    expect((whole["score"], whole["max_score"]) == (2, 8), f"the class: {whole['score']} of {whole['max_score']}")
    for learner in whole["learners"]:
        alone = validated(os.path.join(reports, learner["name"] + ".json"), LEARNER)
        expect(alone == {k: v for k, v in learner.items() if k != "name"}, f"{learner['name']}.json")
        expect([t["name"] for t in alone["tests"]] == ["activity_pick", "quirky_add", "tie_ranks"],
               f"{learner['name']}: the assignment's tests")
    scores = {learner["name"]: learner["score"] for learner in whole["learners"]}
    expect(scores == {"alice": 1, "bob": 1}, f"the scores: {scores}")

    # A learner named "class" cannot take the summary's place: its file is left out, with one line, status 2.
    os.makedirs(os.path.join(base, "class"))
    done = subprocess.run([setup.checker, "--all-learners", base, "--cases", "20", "--no-scale", "--json-dir", reports],
                          capture_output=True, text=True, timeout=600)
    expect(done.returncode == 2, f"a learner named class: status {done.returncode}")
    expect("--json-dir: the learner class would overwrite class.json" in done.stderr, done.stderr)
    names = [learner["name"] for learner in validated(os.path.join(reports, "class.json"), CLASS)["learners"]]
    expect(names == ["alice", "bob", "class"], f"class.json is the summary of {names}")


def case_ci_job(setup):
    """The commands of the CI job of docs/autograding.md in a learner's
    repository, the installation made into a folder in place of the first."""
    with open(os.path.join(setup.source, "docs", "autograding.md"), encoding="utf-8") as f:
        page = f.read()
    block = re.search(r"Autograder\.TheCiJobOfTheDocsRuns -->\n```yaml\n(.*?)```", page, re.S).group(1)
    commands = re.findall(r"^    - (.*)$", block.split("script:")[1].split("artifacts:")[0], re.M)
    expect(len(commands) == 3 and commands[0].startswith("apt-get"), f"the job's commands: {commands}")
    prefix = os.path.join(setup.temporary, "opt", "exercise-collection")
    install = subprocess.run([setup.cmake, "--install", setup.build, "--prefix", prefix], capture_output=True, text=True)
    expect(install.returncode == 0, f"the installation: {install.stderr}")
    repository = os.path.join(setup.temporary, "repository")
    os.makedirs(repository)
    shutil.copy(setup.solution("tie_ranks.cpp"), repository)
    shutil.copy(setup.solution("series.h"), repository)
    with open(setup.solution("activity_pick.cpp")) as f:
        wrong = "#define STRICT_START\n" + f.read()
    with open(os.path.join(repository, "activity_pick.cpp"), "w") as f:
        f.write(wrong)
    with open(os.path.join(repository, "quirky_add.cpp"), "w") as f:
        f.write("int main( {\n")
    script = "\n".join(c.replace("/opt/exercise-collection", prefix) for c in commands[1:])
    done = subprocess.run(["bash", "-c", script], cwd=repository, capture_output=True, text=True, timeout=600)
    expect(done.returncode == 1, f"the job fails on a wrong solution: status {done.returncode}: {done.stderr}")
    expect("quirky_add.cpp does not compile" in done.stdout, "the job names what does not compile")
    suites = ElementTree.parse(os.path.join(repository, "report.xml")).getroot()
    verdicts = {}
    for case in suites.iter("testcase"):
        kinds = [child.tag for child in case if child.tag in ("failure", "error", "skipped")]
        verdicts[case.get("name")] = kinds[0] if kinds else "passed"
    expect(verdicts.get("tie_ranks") == "passed", f"tie_ranks: {verdicts.get('tie_ranks')}")
    expect(verdicts.get("activity_pick") == "failure", f"activity_pick: {verdicts.get('activity_pick')}")
    expect(verdicts.get("quirky_add") == "skipped", f"quirky_add: {verdicts.get('quirky_add')}")


CASES = {
    "gradescope": case_gradescope,
    "prairielearn": case_prairielearn,
    "failures": case_failures,
    "json-dir": case_json_dir,
    "ci-job": case_ci_job,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--cmake", default="cmake")
    arguments = parser.parse_args()
    setup = Setup(arguments)
    try:
        CASES[arguments.case](setup)
    finally:
        shutil.rmtree(setup.temporary, ignore_errors=True)
    if failures:
        print(f"{len(failures)} expectation(s) failed")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
