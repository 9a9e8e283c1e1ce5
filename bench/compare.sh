#!/usr/bin/env bash
# Comparing two EU-size outputs: the EU installation's country case run as it is, with the
# installation's "buffer 10 m" scenario and with a scenario that drops compound 113 (pairs missing
# from the alternative), then `mivo compare` of the base with each (2.6 M pairs each), timed with its
# peak resident memory. Optionally also the buffer comparison exported into the result database.
# Usage: bench/compare.sh [BUILD_DIR] [THREADS] [--export]   (default build/ci, 2 threads)
set -euo pipefail
build=${1:-build/ci}
threads=${2:-2}
export_too=${3:-}
mivo=$(realpath "$build/bin/mivo")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case_name="Norvania (XA) 2010"
"$mivo" demo "$work/eu" --scale eu >/dev/null
project="$work/eu/projects and cases/Demo project.xml"
out="$work/eu/output/Demo project_Norvania (XA) 2010_2010_2010"

# Wall seconds, CPU seconds and peak resident kB of a command, from GNU time.
measure() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null
    read -r wall user sys rss <"$work/time"
    echo "$wall s wall, $(echo "$user + $sys" | bc) s cpu, $((rss / 1024)) MB peak"
}

"$mivo" run "$project" --case "$case_name" --threads "$threads" >/dev/null
mv "$out.csv" "$work/base.csv"
mv "$out"_meta.txt "$work/base_meta.txt"
"$mivo" run "$project" --case "$case_name" --threads "$threads" \
    --scenario "$work/eu/scenarios/buffer 10 m.ini" >/dev/null
mv "$out.csv" "$work/alternative.csv"
echo "outputs: $(wc -l <"$work/base.csv") lines, $(stat -c %s "$work/base.csv") and" \
    "$(stat -c %s "$work/alternative.csv") bytes"

echo "compare, buffer 10 m: $(measure "$mivo" compare "$work/base.csv" "$work/alternative.csv" -o "$work/buffer")"
echo "pairs file: $(stat -c %s "$work/buffer_pairs.csv") bytes; workbook $(stat -c %s "$work/buffer.xlsx") bytes"

printf '[Scenario]\nName=drop 113\n[withdrawn]\nAction=DropCompound\nCompounds=113\n' >"$work/drop.ini"
"$mivo" run "$project" --case "$case_name" --threads "$threads" --scenario "$work/drop.ini" >/dev/null
mv "$out.csv" "$work/dropped.csv"
echo "dropped output: $(wc -l <"$work/dropped.csv") lines, $(stat -c %s "$work/dropped.csv") bytes"
echo "compare, drop 113: $(measure "$mivo" compare "$work/base.csv" "$work/dropped.csv" -o "$work/drop")"
rm "$work/base.csv" "$work/dropped.csv" "$work/drop_pairs.csv"
if [ "$export_too" = "--export" ]; then
    db="$work/eu/mivostudio/mivostudio.sqlite"
    echo "export: $(measure "$mivo" export "$work/buffer_pairs.csv" --install "$work/eu" --result-db "$db")"
    echo "result database: $(stat -c %s "$db") bytes"
fi
