#!/usr/bin/env bash
# Memory of `mivo import table` on a large file: about 1 GB of application rows (the demo's rows
# repeated with new identifiers) imported with --replace under /usr/bin/time -v. Rows are judged and
# written as they are read, inside one transaction, so the maximum resident set size stays far below
# the file's size (the target is 500 MB for 1 GB). Then the same file with one bad value on its last
# line: nothing may be written, and memory stays as flat.
#
# Usage: bench/dataimport/run_streaming_import_benchmark.sh [--build-dir DIR] [--work DIR] [--mb N]
#   --build-dir  build folder with bin/mivo (default build/ci)
#   --work       scratch folder (default /tmp/mivo-streaming-bench), replaced; needs about 3 x N MB
#   --mb         size of the file in MB (default 1024)
# Needs: /usr/bin/time (package time), sqlite3, python3.
#
# Last run (2 shared cores, 2026-12-14): 12,098,586 rows, 1.0 GB; written in 4:05 with a maximum RSS
# of 222 MB; the file with a bad last line refused in 2:47 with 153 MB, the table unchanged.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build/ci"
WORK=/tmp/mivo-streaming-bench
MB=1024
LIMIT_KB=$((500 * 1024))
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD=$(realpath -m "$2"); shift 2 ;;
    --work) WORK=$(realpath -m "$2"); shift 2 ;;
    --mb) MB="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in /usr/bin/time sqlite3 python3; do
  command -v "$tool" > /dev/null || { echo "missing: $tool (run scripts/install-deps.sh)" >&2; exit 1; }
done
MIVO="$BUILD/bin/mivo"
rm -rf "$WORK"
mkdir -p "$WORK"
"$MIVO" demo "$WORK/demo" > /dev/null
"$MIVO" export-table "$WORK/demo" APPLICATIONS -o "$WORK/demo-applications.csv" > /dev/null

# The demo's rows repeated with new identifiers until the file holds MB megabytes.
python3 - "$WORK/demo-applications.csv" "$WORK/applications.csv" "$((MB * 1024 * 1024))" << 'PY'
import sys
source, target, limit = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(source) as f:
    header, *rows = f.read().splitlines()
rows = [row.split(",", 1)[1] for row in rows]
with open(target, "w", buffering=1 << 20) as out:
    out.write(header + "\n")
    size, i = len(header) + 1, 0
    while size < limit:
        line = "%d,%s\n" % (i + 1, rows[i % len(rows)])
        out.write(line)
        size += len(line)
        i += 1
PY
ROWS=$(($(wc -l < "$WORK/applications.csv") - 1))
echo "file: $ROWS rows, $(du -h "$WORK/applications.csv" | cut -f1)"

# Runs an import under /usr/bin/time; prints its last line, seconds and maximum resident set size.
measure() {
  local name=$1; shift
  set +e
  /usr/bin/time -v -o "$WORK/$name.time" "$MIVO" import table "$WORK/demo" APPLICATIONS "$@" --replace \
    > "$WORK/$name.log" 2>&1
  local status=$?
  set -e
  local rss seconds
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/$name.time")
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$WORK/$name.time")
  printf '%-8s exit %d, %s (m:ss), max RSS %d MB: %s\n' "$name" "$status" "$seconds" "$((rss / 1024))" \
    "$(tail -n 1 "$WORK/$name.log")"
  if [ "$rss" -gt "$LIMIT_KB" ]; then
    echo "FAIL: $name used more than $((LIMIT_KB / 1024)) MB" >&2
    exit 1
  fi
}

measure valid "$WORK/applications.csv"
written=$(sqlite3 "$WORK/demo/databases/USAGE_demo.sqlite" "SELECT COUNT(*) FROM APPLICATIONS")
[ "$written" = "$ROWS" ] || { echo "FAIL: $written of $ROWS rows in the table" >&2; exit 1; }

# One more line at the end whose YEAR is not a number: the import must write nothing.
cp "$WORK/applications.csv" "$WORK/bad.csv"
tail -n 1 "$WORK/applications.csv" | awk -F, -v OFS=, '{ $1 = $1 + 1; $8 = "x" $8; print }' >> "$WORK/bad.csv"
before=$(sqlite3 "$WORK/demo/databases/USAGE_demo.sqlite" "SELECT COUNT(*), MAX(APPLICATION_ID) FROM APPLICATIONS")
measure bad "$WORK/bad.csv"
after=$(sqlite3 "$WORK/demo/databases/USAGE_demo.sqlite" "SELECT COUNT(*), MAX(APPLICATION_ID) FROM APPLICATIONS")
[ "$before" = "$after" ] || { echo "FAIL: the failed import changed the table ($before -> $after)" >&2; exit 1; }
grep -q "error" "$WORK/bad.log" || { echo "FAIL: the bad value was not reported" >&2; exit 1; }
echo "PASS: both imports within $((LIMIT_KB / 1024)) MB; the failed one wrote nothing"
