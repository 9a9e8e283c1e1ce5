#!/bin/bash
# Remakes the tutorial's files from the program's own synthetic demo installation: the country XB
# with its four regions in EPSG:4326 as a statistical office would publish them, and the tables of
# crops, compounds, grid-cell values and the applications of 2010 in XB1 and XB2.
# Usage: data/tutorial/make-data.sh PATH/TO/mivo
set -euo pipefail
MIVO=${1:?usage: make-data.sh PATH/TO/mivo}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$MIVO" demo "$WORK/demo" >/dev/null
DEMO="$WORK/demo"

rm -f "$HERE/regions.geojson"
ogr2ogr -f GeoJSON -t_srs EPSG:4326 -lco COORDINATE_PRECISION=4 "$WORK/countries.geojson" "$DEMO/maps/NUTS0_10K.shp" \
    -sql "SELECT NUTS AS NUTS_ID, 0 AS LEVL_CODE, NUTS0 AS CNTR_CODE, NAME AS NAME_LATN FROM NUTS0_10K WHERE NUTS0 = 'XB'"
ogr2ogr -f GeoJSON -t_srs EPSG:4326 -lco COORDINATE_PRECISION=4 "$WORK/regions.geojson" "$DEMO/maps/NUTS1_10K.shp" \
    -sql "SELECT NUTS AS NUTS_ID, 1 AS LEVL_CODE, NUTS0 AS CNTR_CODE, NAME AS NAME_LATN FROM NUTS1_10K WHERE NUTS0 = 'XB'"
ogr2ogr -f GeoJSON -lco COORDINATE_PRECISION=4 -nln regions "$HERE/regions.geojson" "$WORK/countries.geojson"
ogr2ogr -f GeoJSON -append -nln regions "$HERE/regions.geojson" "$WORK/regions.geojson"

for table in CROPS CROP_CALENDAR TER_PARAMETERS COMPOUNDS GRIDCELLS_10K APPLICATIONS; do
    "$MIVO" export-table "$DEMO" "$table" -o "$WORK/$table.csv" >/dev/null
done
cp "$WORK/CROPS.csv" "$HERE/crops.csv"
cp "$WORK/CROP_CALENDAR.csv" "$HERE/crop_calendar.csv"
cp "$WORK/TER_PARAMETERS.csv" "$HERE/ter_parameters.csv"
cp "$WORK/COMPOUNDS.csv" "$HERE/compounds.csv"
# The grid-cell values of the cells the import's grid over XB has (along the border with XA it takes
# cells the demo gives to XA), keyed by cell code; the grid itself is made by the import.
"$MIVO" new "$WORK/own" >/dev/null
"$MIVO" import regions "$WORK/own" "$HERE/regions.geojson" >/dev/null
"$MIVO" import grid "$WORK/own" >/dev/null
"$MIVO" export-table "$WORK/own" GRIDCELLS_10K -o "$WORK/grid.csv" >/dev/null
python3 - "$WORK" "$HERE" <<'PY'
import csv, sys
work, here = sys.argv[1], sys.argv[2]
def filtered(source, target, keep, drop=()):
    with open(source, newline='', encoding='utf-8') as f:
        rows = list(csv.DictReader(f))
    columns = [c for c in rows[0].keys() if c not in drop]
    with open(target, 'w', newline='', encoding='utf-8') as f:
        out = csv.DictWriter(f, columns, extrasaction='ignore', lineterminator='\n')
        out.writeheader()
        for row in rows:
            if keep(row):
                out.writerow(row)
import re
with open(f'{work}/grid.csv', newline='', encoding='utf-8') as f:
    cells = [row['ID_10K'] for row in csv.DictReader(f)]
with open(f'{work}/GRIDCELLS_10K.csv', newline='', encoding='utf-8') as f:
    demo = {row['ID_10K']: row for row in csv.DictReader(f)}
def corner(code):
    e, n = re.match(r'10kmE(-?\d+)N(-?\d+)', code).groups()
    return int(e), int(n)
drop = ('X_MAP', 'Y_MAP', 'NUTS0', 'NUTS1')
columns = [c for c in next(iter(demo.values())).keys() if c not in drop]
with open(f'{here}/cells.csv', 'w', newline='', encoding='utf-8') as f:
    out = csv.DictWriter(f, columns, extrasaction='ignore', lineterminator='\n')
    out.writeheader()
    for code in cells:
        row = demo.get(code)
        if row is None:
            # A coastal cell the demo's grid leaves out takes the values of its nearest demo cell.
            e, n = corner(code)
            nearest = min(demo, key=lambda c: (corner(c)[0] - e) ** 2 + (corner(c)[1] - n) ** 2)
            row = dict(demo[nearest], ID_10K=code)
        out.writerow(row)
filtered(f'{work}/APPLICATIONS.csv', f'{here}/applications.csv',
         lambda r: r['YEAR'] == '2010' and r['REGION_NUTS1_ID'] in ('XB1', 'XB2'))
PY
