#!/usr/bin/env bash
# The import of 100,000 application rows from CSV (`mivo import table ... --replace`, every row
# judged, the references resolved, one transaction) next to `sqlite3 .import` of the same file into
# the same table (no checks at all): rows per second of each.
#
# Usage: bench/dataimport/run_import_benchmark.sh [--build-dir DIR] [--work DIR] [--rows N]
#   --build-dir  build folder with bin/mivo (default build/ci)
#   --work       scratch folder (default /tmp/mivo-import-bench), replaced
#   --rows       rows of the file (default 100000)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build/ci"
WORK=/tmp/mivo-import-bench
ROWS=100000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD=$(realpath -m "$2"); shift 2 ;;
    --work) WORK=$(realpath -m "$2"); shift 2 ;;
    --rows) ROWS="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
MIVO="$BUILD/bin/mivo"
rm -rf "$WORK"
mkdir -p "$WORK"
"$MIVO" demo "$WORK/demo" >/dev/null
"$MIVO" export-table "$WORK/demo" APPLICATIONS -o "$WORK/demo-applications.csv" >/dev/null

# The demo's rows repeated with new identifiers up to the row count.
awk -F, -v rows="$ROWS" 'NR == 1 { print; next } { line[++n] = $0 }
  END { for (i = 1; i <= rows; ++i) { row = line[(i - 1) % n + 1]; sub(/^[^,]*/, i, row); print row } }' "$WORK/demo-applications.csv" > "$WORK/applications.csv"
echo "file: $(($(wc -l < "$WORK/applications.csv") - 1)) rows, $(du -h "$WORK/applications.csv" | cut -f1)"

seconds() { local start=$1 end=$2; echo "$end - $start" | bc -l; }
rate() { printf '%.0f' "$(echo "$1 / $2" | bc -l)"; }

start=$(date +%s.%N)
"$MIVO" import table "$WORK/demo" APPLICATIONS "$WORK/applications.csv" --replace > "$WORK/import.log"
end=$(date +%s.%N)
mivo_s=$(seconds "$start" "$end")
tail -n 1 "$WORK/import.log"

sqlite3 "$WORK/plain.sqlite" < "$ROOT/data/schema/usage.sql"
start=$(date +%s.%N)
sqlite3 "$WORK/plain.sqlite" ".import --csv --skip 1 $WORK/applications.csv APPLICATIONS"
end=$(date +%s.%N)
sqlite_s=$(seconds "$start" "$end")

printf 'mivo import table: %.2f s, %s rows/s\n' "$mivo_s" "$(rate "$ROWS" "$mivo_s")"
printf 'sqlite3 .import:   %.2f s, %s rows/s\n' "$sqlite_s" "$(rate "$ROWS" "$sqlite_s")"
