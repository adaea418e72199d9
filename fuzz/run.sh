#!/bin/sh
# Runs one fuzz target from its corpus: run.sh <target binary> <corpus> [libFuzzer options].
# Inputs it finds go to a scratch directory, never into the corpus in the tree;
# a failing input is kept as crash-* in the working directory.
set -eu
binary=$1
corpus=$2
shift 2
if [ ! -x "$binary" ]; then
    echo "$binary was not built (no clang with libFuzzer): skipped"
    exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Not libFuzzer's own 77 for a failure, which would read as a skip.
"$binary" -error_exitcode=1 "$@" "$scratch" "$corpus"
