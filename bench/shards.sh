#!/usr/bin/env bash
# Overhead of sharding: the EU country case as one run against 4 shards run one after another and
# their merge, on this machine; the merged files are compared with the single run's byte for byte.
# Each is measured ROUNDS times, in turn, and the least time counts: on a shared machine other load
# only ever adds. Wall time and CPU time (user + system) are both reported.
# Usage: bench/shards.sh [BUILD_DIR] [THREADS] [ROUNDS]   (default build/ci, 2 threads, 3 rounds)
set -euo pipefail
build=${1:-build/ci}
threads=${2:-2}
rounds=${3:-3}
mivo=$(realpath "$build/bin/mivo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_name="Norvania (XA) 2010"
"$mivo" demo "$work/eu" --scale eu >/dev/null
project="$work/eu/projects and cases/Demo project.xml"
base="$work/eu/output/Demo project_Norvania (XA) 2010_2010_2010"
targets=("$base.csv" "$base"_meta.txt "$work/eu/logs/log.txt" "$work/eu/logs/issues.txt")

declare -A best_wall best_cpu pairs
# Runs a command; keeps its least wall and CPU time under NAME and the pairs it reported.
measure() {
    local name=$1
    shift
    /usr/bin/time -o "$work/time" -f "%e %U %S" "$@" >"$work/out"
    local wall cpu
    read -r wall cpu < <(awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }' "$work/time")
    if [ -z "${best_wall[$name]:-}" ] || [ "$(echo "$wall < ${best_wall[$name]}" | bc)" = 1 ]; then
        best_wall[$name]=$wall
    fi
    if [ -z "${best_cpu[$name]:-}" ] || [ "$(echo "$cpu < ${best_cpu[$name]}" | bc)" = 1 ]; then
        best_cpu[$name]=$cpu
    fi
    pairs[$name]=$(sed -n 's/^\([0-9]*\) pairs computed$/\1/p' "$work/out")
    echo "  $name: $wall s wall, $cpu s CPU"
}

mkdir "$work/single"
for round in $(seq "$rounds"); do
    echo "round $round"
    measure single "$mivo" run "$project" --case "$case_name" --threads "$threads"
    for i in "${!targets[@]}"; do mv "${targets[$i]}" "$work/single/$i"; done
    for k in 1 2 3 4; do
        measure "shard $k/4" "$mivo" run "$project" --case "$case_name" --threads "$threads" --shard "$k/4"
    done
    measure merge "$mivo" merge "$project" --case "$case_name" --shards 4
    for i in "${!targets[@]}"; do cmp "$work/single/$i" "${targets[$i]}"; done
    measure "empty shard" "$mivo" run "$project" --case "$case_name" --threads "$threads" --shard 1/200
done

echo "least of $rounds rounds, $threads threads; output $(stat -c %s "$base.csv") bytes, files identical"
shards_wall=0
shards_cpu=0
for name in single "shard 1/4" "shard 2/4" "shard 3/4" "shard 4/4" merge "empty shard"; do
    echo "  $name: ${best_wall[$name]} s wall, ${best_cpu[$name]} s CPU${pairs[$name]:+, ${pairs[$name]} pairs}"
    case $name in shard*)
        shards_wall=$(echo "$shards_wall + ${best_wall[$name]}" | bc)
        shards_cpu=$(echo "$shards_cpu + ${best_cpu[$name]}" | bc) ;;
    esac
done
overhead() { echo "scale=1; ($2 + $3 - $1) * 100 / $1" | bc; }
echo "  4 shards: $shards_wall s wall, $shards_cpu s CPU"
echo "overhead: $(overhead "${best_wall[single]}" "$shards_wall" "${best_wall[merge]}") % wall," \
     "$(overhead "${best_cpu[single]}" "$shards_cpu" "${best_cpu[merge]}") % CPU"
