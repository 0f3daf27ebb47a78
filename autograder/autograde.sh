# The grading that both platforms' entry points share (run_autograder for
# Gradescope, grade for PrairieLearn), sourced by them after they set
#   results   the results.json the platform reads
#   platform  gradescope or prairielearn (the judge's option of that name)
#   fallback_json MESSAGE  a function: the platform's results.json that gives
#             only MESSAGE (already JSON string text), for when there is no grade
#   bundle    the folder of this file, the assignment's `points` and annotate.py
#   submitted the folder of the learner's files
#
# It compiles each <deliverable>.cpp of the assignment with the flags a solution
# with trace points is built with, leaves each <deliverable>.py to be run by
# the judge, judges them all with exercise_check --all, and then writes into
# the results what the judge could not know: which solution did not compile
# and which was not submitted. Whatever happens, a results.json is left: an
# exit trap writes one with the reason when none valid is there (a compile
# error, a missing file or a fault of the judge are ordinary results; a fault
# of this script or of the judge's start is such a reason).
#
# Settings from the environment (the tests move everything into a temporary
# folder through them):
#   EXERCISE_PREFIX         where the collection is installed (/opt/exercise-collection)
#   EXERCISE_CHECK          the judge ($EXERCISE_PREFIX/bin/exercise_check)
#   EXERCISE_INCLUDE        the trace points' include folder ($EXERCISE_PREFIX/include)
#   EXERCISE_CHECK_OPTIONS  further options of the judge, split at spaces (--cases 20 --no-scale)
#   CXX                     the compiler (g++)

# shellcheck disable=SC2154  # results, platform, bundle and submitted come from the entry point
prefix=${EXERCISE_PREFIX:-/opt/exercise-collection}
checker=${EXERCISE_CHECK:-$prefix/bin/exercise_check}
include=${EXERCISE_INCLUDE:-$prefix/include}
compiler=${CXX:-g++}
# What the compilation of one solution may take (seconds, and KiB of address
# space: a source can ask the compiler for without bound), and the most bytes of
# its messages that a result shows.
compile_seconds=120
compile_kib=4194304
shown_log_bytes=16384

# Why the results are missing, should the script stop before writing them.
failure="the autograder stopped before it wrote its results"

# `text` as the inside of a JSON string: printable ASCII only, so that any text
# this script itself reports (paths, a status) makes valid JSON.
json_text() {
    printf '%s' "$1" | LC_ALL=C tr -c '\040-\176' ' ' | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g'
}

# The platform's results.json that says only why there is no grade (its
# shape is the entry point's fallback_json).
write_fallback() {
    mkdir -p "$(dirname "$results")" 2>/dev/null
    fallback_json "$(json_text "$1")" >"$results.partial"
    mv -f "$results.partial" "$results"
}

# True when a results file is there and reads as JSON.
results_valid() {
    [ -s "$results" ] || return 1
    if command -v python3 >/dev/null 2>&1; then
        python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding="utf-8"))' "$results" 2>/dev/null
    fi
}

on_exit() {
    local status=$?
    trap - EXIT
    if ! results_valid; then
        echo "autograder: $failure (status $status)" >&2
        write_fallback "The autograder could not grade this submission: $failure."
    fi
    [ -n "${work:-}" ] && rm -rf "$work"
    exit 0
}
# No earlier results may stand for these.
rm -f "$results"
mkdir -p "$(dirname "$results")"
trap on_exit EXIT
trap 'failure="it was stopped by a signal"; exit 143' TERM INT HUP

# The deliverables the assignment names (its points file), and every one the judge knows.
assignment=()
while read -r name rest; do
    case "$name" in '' | '#'*) continue ;; esac
    assignment+=("$name")
done <"$bundle/points"
if ! "$checker" --help >"${TMPDIR:-/tmp}/autograde-help.$$" 2>&1; then
    failure="the judge $checker cannot be started"
    rm -f "${TMPDIR:-/tmp}/autograde-help.$$"
    exit 2
fi
help=$(cat "${TMPDIR:-/tmp}/autograde-help.$$")
rm -f "${TMPDIR:-/tmp}/autograde-help.$$"
known=$(printf '%s\n' "$help" | sed -n 's/^deliverables: //p' | tr -d ',')

# The learner's files, without anything that the judge would run as it is:
# a program is what this script compiles, never what was submitted.
work=$(mktemp -d "${TMPDIR:-/tmp}/autograde.XXXXXX")
solutions="$work/solutions"
notes="$work/notes"
mkdir -p "$solutions" "$notes"
failure="the submission could not be copied"
if [ -d "$submitted" ]; then
    cp -R "$submitted/." "$solutions/"
fi
for name in $known; do
    rm -rf "${solutions:?}/$name" "${solutions:?}/$name.exe"
done

# Each deliverable: compiled from <deliverable>.cpp, or left to the judge as
# <deliverable>.py (also where the .cpp beside it does not compile), or noted
# as missing or not compiling. A note's first line is the verdict
# the results show, the rest its report.
failure="the solutions could not be compiled"
export PYTHONPATH="$include/exercise${PYTHONPATH:+:$PYTHONPATH}"
for name in "${assignment[@]}"; do
    source_file="$solutions/$name.cpp"
    if [ -f "$source_file" ]; then
        log="$work/$name.log"
        (ulimit -v "$compile_kib" 2>/dev/null; exec timeout "$compile_seconds" "$compiler" -std=c++17 -O2 \
            "-DEXERCISE_TRACE=$name" -I "$include" -o "$solutions/$name" "$source_file") >"$log" 2>&1
        compiled=$?
        [ "$compiled" -eq 124 ] && echo "the compiler was stopped after $compile_seconds s" >>"$log"
        if [ "$compiled" -ne 0 ] && [ -f "$solutions/$name.py" ]; then
            # The Python solution beside it is judged instead.
            echo "autograder: $name.cpp does not compile; $name.py is judged" >&2
            rm -f "$solutions/$name"
        elif [ "$compiled" -ne 0 ]; then
            {
                echo "compile error"
                echo "$name.cpp does not compile (g++ -std=c++17 -O2 -DEXERCISE_TRACE=$name -I <trace points>):"
                head -c "$shown_log_bytes" "$log" | sed "s|$solutions/||g"
            } >"$notes/$name.txt"
            rm -f "$solutions/$name"
        fi
    elif [ ! -f "$solutions/$name.py" ]; then
        printf 'no solution\nno solution: neither %s.cpp nor %s.py was submitted\n' "$name" "$name" >"$notes/$name.txt"
    fi
done

# The judge, with the platform's results file and the assignment's points;
# isolated where this judge and this machine can.
failure="the judge did not write its results"
options=(--all "$solutions" "--$platform" "$results" --points "$bundle/points")
case "$help" in *--sandbox*) options+=(--sandbox auto) ;; esac
# shellcheck disable=SC2206  # split at spaces on purpose
options+=(${EXERCISE_CHECK_OPTIONS:-})
(cd "$solutions" && "$checker" "${options[@]}") >"$work/judge.out" 2>"$work/judge.err"
judged=$?
cat "$work/judge.out"
cat "$work/judge.err" >&2
if [ "$judged" -gt 2 ] || ! results_valid; then
    failure="the judge ended with status $judged: $(tail -n 1 "$work/judge.err")"
    exit 2
fi
failure="the results could not be completed"
python3 "$bundle/annotate.py" "$platform" "$results" "$notes" || exit 2
