#!/usr/bin/env bash
# Runs test programs, each with a temporary folder of its own, and fails when one leaves anything
# in it: a file a test makes is the test's to remove, or every run of the suite adds to /tmp.
# Usage: leaves_no_files.sh PROGRAM...
set -euo pipefail

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for program in "$@"; do
    name=$(basename "$program")
    mkdir "$scratch/tmp"
    if ! TMPDIR=$scratch/tmp "$program" >"$scratch/$name.log" 2>&1; then
        cat "$scratch/$name.log"
        echo "FAIL: $name failed"
        exit 1
    fi
    left=$(find "$scratch/tmp" -mindepth 1 -maxdepth 1 -printf '%f\n')
    if [ -n "$left" ]; then
        echo "FAIL: $name leaves in its temporary folder:" $left
        status=1
    fi
    rm -rf "$scratch/tmp"
done
exit $status
