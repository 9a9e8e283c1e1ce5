#!/usr/bin/env bash
# A real-size geography: the EU demo installation's maps (about 90 regions in 12 countries) exported
# as a NUTS-style GeoPackage in EPSG:4326 (NUTS_ID, LEVL_CODE, CNTR_CODE, NAME_LATN), imported into a
# new installation with `mivo import regions`, a grid generated over them with `mivo import grid`
# (about 45,000 cells) and the cells' values taken from the demo's grid table with
# `mivo import cells --table`. Prints the time of each step and their sum, and checks that the grid
# cells come out as the demo's own (codes, centres, countries, regions, values, row order).
# Then two rasters fill a column: a 1 km raster in EPSG:3035 holding each grid cell's row number
# (NLV), so every cell's mean must be exactly its row, and the same raster warped to EPSG:4326 at
# 0.01°, which every pixel has to be transformed back for.
#
# Usage: bench/dataimport/run_geography_benchmark.sh [--build-dir DIR] [--work DIR]
#   --build-dir  build folder with bin/mivo (default build/ci)
#   --work       scratch folder (default /tmp/mivo-geography-bench), replaced
# Needs: ogr2ogr, gdal_rasterize, gdalwarp (gdal-bin), sqlite3, bc.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build/ci"
WORK=/tmp/mivo-geography-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD=$(realpath -m "$2"); shift 2 ;;
    --work) WORK=$(realpath -m "$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in ogr2ogr gdal_rasterize gdalwarp sqlite3 bc; do
  command -v "$tool" > /dev/null || { echo "missing: $tool (run scripts/install-deps.sh)" >&2; exit 1; }
done
MIVO="$BUILD/bin/mivo"
rm -rf "$WORK"
mkdir -p "$WORK"
"$MIVO" demo "$WORK/eu" --scale eu > /dev/null
for level in 0 1; do
  ogr2ogr -f GPKG $([ $level = 1 ] && echo -append) -nln nuts -t_srs EPSG:4326 "$WORK/nuts.gpkg" \
    "$WORK/eu/maps/NUTS${level}_10K.shp" \
    -sql "SELECT NUTS AS NUTS_ID, $level AS LEVL_CODE, NUTS0 AS CNTR_CODE, NAME AS NAME_LATN FROM NUTS${level}_10K"
done
"$MIVO" export-table "$WORK/eu" GRIDCELLS_10K -o "$WORK/cells.csv" > /dev/null
"$MIVO" new "$WORK/own" > /dev/null
echo "file: $(du -h "$WORK/nuts.gpkg" | cut -f1) GeoPackage, $(($(wc -l < "$WORK/cells.csv") - 1)) cell rows"

total=0
step() {
  local name=$1; shift
  local start end
  start=$(date +%s.%N)
  "$MIVO" "$@" > "$WORK/$name.log"
  end=$(date +%s.%N)
  local seconds
  seconds=$(echo "$end - $start" | bc -l)
  total=$(echo "$total + $seconds" | bc -l)
  printf '%-8s %6.2f s   %s\n' "$name" "$seconds" "$(head -1 "$WORK/$name.log")"
}
step regions import regions "$WORK/own" "$WORK/nuts.gpkg"
step grid import grid "$WORK/own"
step cells import cells "$WORK/own" --table "$WORK/cells.csv"
printf 'total    %6.2f s\n' "$total"

columns="ID_10K, X_MAP, Y_MAP, NUTS0, NUTS1, SOIL_PH, TEMP_ANN_C, CM_SWHE_HA"
if cmp -s <(sqlite3 "$WORK/eu/databases/MIVO_demo.sqlite" "SELECT $columns FROM GRIDCELLS_10K ORDER BY NUTS1, rowid") \
          <(sqlite3 "$WORK/own/databases/MIVO.sqlite" "SELECT $columns FROM GRIDCELLS_10K ORDER BY NUTS1, rowid"); then
  echo "grid cells: the same as the demo's"
else
  echo "grid cells: DIFFERENT from the demo's" >&2
  exit 1
fi

gdal_rasterize -q -a NLV -tap -tr 1000 1000 -a_nodata -1 -ot Float32 "$WORK/eu/maps/GRID_10K.shp" "$WORK/rows-3035.tif"
gdalwarp -q -t_srs EPSG:4326 -tr 0.01 0.01 "$WORK/rows-3035.tif" "$WORK/rows-4326.tif"
for f in rows-3035 rows-4326; do
  echo "raster $f: $(gdalinfo "$WORK/$f.tif" | grep '^Size is' | sed 's/Size is //') pixels"
done
step raster import cells "$WORK/own" --raster "SLOPE_PCT=$WORK/rows-3035.tif"
wrong=$(sqlite3 "$WORK/own/databases/MIVO.sqlite" \
  "SELECT COUNT(*) FROM GRIDCELLS_10K WHERE SLOPE_PCT IS NULL OR SLOPE_PCT <> CAST(substr(ID_10K, instr(ID_10K, 'N') + 1) AS REAL)")
echo "cells whose mean is not their row: $wrong"
[ "$wrong" = 0 ] || exit 1
step warped import cells "$WORK/own" --raster "SLOPE_PCT=$WORK/rows-4326.tif"
