#!/usr/bin/env bash
# Times the greedy programs on one test case of N pairs each (default 1,000,000)
# and reports wall time and peak memory from /usr/bin/time -v. Uses the programs
# of build/ (the default preset); inputs and outputs go to bench/out/.
#
#   bench/greedy_bench.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-1000000}
out=bench/out
mkdir -p "$out"
[ -x build/bin/job_deadlines ] || { cmake --preset default >/dev/null && cmake --build --preset default >/dev/null; }

run() { # run <label> <program> <input kind>
    local label=$1 program=$2 kind=$3
    local input=$out/$kind-$n.txt
    [ -f "$input" ] || python3 bench/greedy_gen.py "$kind" "$n" >"$input"
    /usr/bin/time -v "build/bin/$program" <"$input" >"$out/$label.out" 2>"$out/$label.time"
    local wall rss
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$out/$label.time")
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/$label.time")
    printf '%-26s %-10s %8s KiB   last line: %s\n' "$label" "$wall" "$rss" "$(tail -n 1 "$out/$label.out")"
}

echo "one test case of $n pairs; wall time (m:ss) and peak resident memory"
run job_deadlines job_deadlines jobs
run job_deadlines-far job_deadlines far-jobs
run fraction_fill fraction_fill items
run activity_pick activity_pick activities
