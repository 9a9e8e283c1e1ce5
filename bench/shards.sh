#!/usr/bin/env bash
# Overhead of sharding: the EU country case as one run against 4 shards run one after another and
# their merge, on this machine; the merged files are compared with the single run's byte for byte.
# Usage: bench/shards.sh [BUILD_DIR] [THREADS]   (default build/ci, 2 threads)
set -euo pipefail
build=${1:-build/ci}
threads=${2:-2}
mivo=$(realpath "$build/bin/mivo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_name="Norvania (XA) 2010"
"$mivo" demo "$work/eu" --scale eu >/dev/null
project="$work/eu/projects and cases/Demo project.xml"
base="$work/eu/output/Demo project_Norvania (XA) 2010_2010_2010"

seconds() { local start=$(date +%s.%N); "$@" >/dev/null; echo "$(date +%s.%N) - $start" | bc; }

single=$(seconds "$mivo" run "$project" --case "$case_name" --threads "$threads")
mkdir "$work/single"
cp "$base.csv" "$base"_meta.txt "$work/eu/logs/log.txt" "$work/eu/logs/issues.txt" "$work/single/"
rm "$base.csv"
shards=0
for k in 1 2 3 4; do
    t=$(seconds "$mivo" run "$project" --case "$case_name" --threads "$threads" --shard "$k/4")
    echo "shard $k/4: $t s"
    shards=$(echo "$shards + $t" | bc)
done
merge=$(seconds "$mivo" merge "$project" --case "$case_name" --shards 4)
for f in "$base.csv" "$base"_meta.txt "$work/eu/logs/log.txt" "$work/eu/logs/issues.txt"; do
    cmp "$work/single/$(basename "$f")" "$f"
done
echo "single run: $single s; 4 shards: $shards s; merge: $merge s; output $(stat -c %s "$base.csv") bytes"
echo "overhead: $(echo "scale=1; ($shards + $merge - $single) * 100 / $single" | bc) %"
