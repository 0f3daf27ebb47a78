#!/bin/sh
# Times the three adjacency-list programs on a random graph of 1,000,000
# vertices and 2,000,000 edges and on the 1,000,000-vertex path, and reports
# wall time and peak memory from /usr/bin/time -v.
#
#   bench/graphs_bench.sh [BUILD_DIR]     (default: build; e.g. build-sanitize)
#
# Inputs and outputs go to bench/out/. Every run must end with status 0 and
# write nothing to standard error (so a sanitizer report fails the run).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
bin=$(cd "$here/.." && cd "$build/bin" && pwd)
out="$here/out"
mkdir -p "$out"

[ -s "$out/random.txt" ] || python3 "$here/graphs_gen.py" random 1000000 2000000 > "$out/random.txt"
[ -s "$out/random_source.txt" ] || python3 "$here/graphs_gen.py" random 1000000 2000000 0 > "$out/random_source.txt"
[ -s "$out/chain.txt" ] || python3 "$here/graphs_gen.py" chain 1000000 > "$out/chain.txt"
[ -s "$out/chain_source.txt" ] || python3 "$here/graphs_gen.py" chain 1000000 0 > "$out/chain_source.txt"

printf '%-14s %-8s %10s %12s %14s\n' program input seconds "peak MiB" "output bytes"
run() {  # program input-file label
    /usr/bin/time -v -o "$out/time.txt" "$bin/$1" < "$out/$2" > "$out/$1.$3.out" 2> "$out/$1.$3.err" || {
        echo "$1 on $3 ended with a non-zero status" >&2; exit 1; }
    if [ -s "$out/$1.$3.err" ]; then echo "$1 on $3 wrote to standard error:" >&2; head "$out/$1.$3.err" >&2; exit 1; fi
    seconds=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$out/time.txt" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$out/time.txt" | awk '{ printf "%.0f", $1 / 1024 }')
    printf '%-14s %-8s %10s %12s %14s\n' "$1" "$3" "$seconds" "$peak" "$(wc -c < "$out/$1.$3.out")"
}
run breadth_walk random.txt random
run depth_walk random.txt random
run hop_distance random_source.txt random
run breadth_walk chain.txt chain
run depth_walk chain.txt chain
run hop_distance chain_source.txt chain
