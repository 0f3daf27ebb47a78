#!/usr/bin/env bash
# Prepares the grading machine (Gradescope runs it once, as root, in the folder
# of the unpacked bundle; for PrairieLearn it is a step of the grader image):
# the collection's .deb, which brings exercise_check and the trace points, and
# what grading needs besides: bubblewrap for the isolation of the learner's
# runs, g++ to compile the solutions, python3 for the Python ones.
set -euo pipefail
cd "$(dirname "$0")"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq ./exercise-collection_*.deb bubblewrap g++ python3
