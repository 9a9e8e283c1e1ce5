#!/usr/bin/env bash
# The GIS export of the EU country output: time and peak memory of `mivo gis` writing the grid-level
# GeoPackage and GeoTIFF, next to the time to read the output file, and the same export of a part of
# the file (memory must not grow with the number of rows).
#
# Usage: bench/gis/run_gis_benchmark.sh [--build-dir DIR] [--work DIR]
#   --build-dir  build folder with bin/mivo (default build/ci)
#   --work       folder of the EU demo installation; made with `mivo demo --scale eu` and a case run
#                when it holds no output yet (default /tmp/mivo-gis-bench; needs about 3 GB)
# Needs GNU time (/usr/bin/time).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build/ci"
WORK=/tmp/mivo-gis-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD=$(realpath -m "$2"); shift 2 ;;
    --work) WORK=$(realpath -m "$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
MIVO="$BUILD/bin/mivo"
THREADS=$(( $(nproc) < 2 ? $(nproc) : 2 ))

output() { find "$WORK/output" -maxdepth 1 -name '*_[0-9][0-9][0-9][0-9]_[0-9][0-9][0-9][0-9].csv' | head -n 1; }

if [ ! -d "$WORK/output" ] || [ -z "$(output)" ]; then
  "$MIVO" demo "$WORK" --scale eu --force >/dev/null
  "$MIVO" run "$WORK/projects and cases/Demo project.xml" --threads "$THREADS" >/dev/null
fi
OUT=$(output)
ROWS=$(( $(wc -l < "$OUT") - 1 ))
echo "output: $OUT ($ROWS rows, $(du -h "$OUT" | cut -f1))"

measure() {  # label, then the command
  local label=$1; shift
  /usr/bin/time -v "$@" >"$WORK/gis-bench.log" 2>&1
  local elapsed user rss
  elapsed=$(grep 'Elapsed (wall clock)' "$WORK/gis-bench.log" | awk '{print $NF}')
  user=$(grep 'User time' "$WORK/gis-bench.log" | awk '{print $NF}')
  rss=$(grep 'Maximum resident' "$WORK/gis-bench.log" | awk '{print $NF}')
  printf '%-58s %10s wall %8s s user %8d MB peak\n' "$label" "$elapsed" "$user" $((rss / 1024))
}

measure "read the output file (cat)" cat "$OUT"
measure "grid GeoPackage + GeoTIFF, 29 indicators x mean,max,count" \
  "$MIVO" gis "$OUT" -o "$WORK/grid.gpkg" --raster "$WORK/grid.tif"
measure "grid GeoPackage + GeoTIFF, 3 indicators x 7 statistics" \
  "$MIVO" gis "$OUT" -o "$WORK/grid-p.gpkg" --raster "$WORK/grid-p.tif" --indicator groundwater \
  --indicator bees_acute_hazard --indicator operators_acute --stat mean,max,sum,count,p50,p90,p95
head -n $((ROWS / 4 + 1)) "$OUT" > "$WORK/output-quarter.part"
measure "the same, first quarter of the rows" \
  "$MIVO" gis "$WORK/output-quarter.part" -o "$WORK/grid-q.gpkg" --raster "$WORK/grid-q.tif" \
  --indicator groundwater --indicator bees_acute_hazard --indicator operators_acute \
  --stat mean,max,sum,count,p50,p90,p95 --install "$WORK"
rm -f "$WORK/output-quarter.part" "$WORK/gis-bench.log"
