#!/usr/bin/env bash
# Runs the differential test of the reference-data contract with many mutations: single-value faults
# of the demo installation, each checked by `mivo check` and then run; the test fails on any fault the
# run meets (stop, rejection, issues line, dropped pairs, a value that is not finite) that the check
# did not name first. Prints the counts (mutations, check-reported, run-affected, misses).
#
#   bash bench/contract_mutations.sh [MUTATIONS] [SEED] [BUILD_DIR]
#
# The default is 2,000 mutations with seed 2010 on build/ci (about 0.5 s each on an idle core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
mutations="${1:-2000}"
seed="${2:-2010}"
build="${3:-$here/build/ci}"
cmake --build "$build" --target test_contract mivo >/dev/null
cd "$build"
MIVO_CONTRACT_MUTATIONS="$mutations" MIVO_CONTRACT_SEED="$seed" ./bin/test_contract | grep -E "contract mutations|misses|FAILED|PASSED|^#"
