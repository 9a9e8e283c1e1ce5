#!/usr/bin/env bash
# Draws a GeoPackage of `mivo gis` to PNG with GDAL's own tools, coloured by the layer style it
# carries: the grid layer's classes (from the SLD in layer_styles) as a colour table for
# gdaldem, the NUTS1 layer's borders drawn on top in black.
#
# Usage: bench/gis/render_geopackage.sh FILE.gpkg OUT.png [CELL_PIXEL_SIZE_M]
#   The GeoPackage needs the layers GridCell and NUTS1 (mivo gis --level GridCell --level NUTS1).
#   CELL_PIXEL_SIZE_M: map metres per pixel (default 2000, so a 10 km cell is 5 x 5 pixels).
set -euo pipefail
GPKG=$1
PNG=$2
RES=${3:-2000}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# The style's column and classes: "lower upper r g b" per class, and the no-data colour.
python3 - "$GPKG" "$TMP" <<'PY'
import re, sqlite3, sys
gpkg, tmp = sys.argv[1], sys.argv[2]
sld = sqlite3.connect(gpkg).execute(
    "SELECT styleSLD FROM layer_styles WHERE f_table_name = 'GridCell'").fetchone()[0]
column = re.search(r"<UserStyle>\s*<se:Name>([^<]+)</se:Name>", sld).group(1)
rules = re.findall(r"<se:Rule>(.*?)</se:Rule>", sld, re.S)
lines = []
for rule in rules:
    fill = re.search(r'name="fill">#(..)(..)(..)<', rule).groups()
    rgb = " ".join(str(int(c, 16)) for c in fill)
    literals = re.findall(r"<ogc:Literal>([^<]+)</ogc:Literal>", rule)
    if len(literals) == 2:
        lower, upper = float(literals[0]), float(literals[1])
        lines.append(f"{lower!r} {rgb}")
        lines.append(f"{upper!r} {rgb}")
    else:
        lines.append(f"nv {rgb}")
# A value above the last class keeps its colour; the tiny steps make the classes sharp.
open(f"{tmp}/colours.txt", "w").write("\n".join(lines) + "\n")
open(f"{tmp}/column.txt", "w").write(column)
PY
COLUMN=$(cat "$TMP/column.txt")
gdal_rasterize -q -l GridCell -a "$COLUMN" -a_nodata -9999 -init -9999 -tr "$RES" "$RES" -ot Float64 \
  "$GPKG" "$TMP/values.tif"
gdaldem color-relief -q "$TMP/values.tif" "$TMP/colours.txt" "$TMP/colours.tif"
ogr2ogr -q -dialect SQLite -sql "SELECT ST_Boundary(geom) AS geom FROM NUTS1" "$TMP/borders.gpkg" "$GPKG"
gdal_rasterize -q -b 1 -b 2 -b 3 -burn 0 -burn 0 -burn 0 "$TMP/borders.gpkg" "$TMP/colours.tif"
gdal_translate -q -of PNG "$TMP/colours.tif" "$PNG"
echo "$PNG: $COLUMN of $GPKG, classes $(grep -vc '^nv' "$TMP/colours.txt" | awk '{print $1/2}')"
