#!/bin/sh
# run-fuzz.sh BINARY SEED_CORPUS WORK_DIR RUNS [libFuzzer options...]
# Runs a fuzz target for a fixed number of inputs, starting from a copy of
# its seed corpus so the checked-in seeds are never modified.
set -e
bin=$1; seeds=$2; work=$3; runs=$4; shift 4
rm -rf "$work"
mkdir -p "$work"
if [ -d "$seeds" ]; then cp -r "$seeds"/. "$work"/; fi
exec "$bin" -runs="$runs" -seed=1 "$@" "$work"
