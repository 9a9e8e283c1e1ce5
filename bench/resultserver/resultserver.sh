#!/usr/bin/env bash
# The result database on PostgreSQL next to the SQLite file, on the EU country output (2.6 M rows):
#   1. `mivo export` into a fresh SQLite result database and into a throw-away PostgreSQL server;
#   2. one 240-class request (`mivo query -i groundwater -b Compound -n 240`) on each, next to psql
#      running the statements the explorer sends (output discarded) and one statement that counts
#      the 240 classes on the server;
#   3. eight such requests at once on each.
# Usage: bench/resultserver/resultserver.sh [build folder] (default build/ci). Needs the postgresql
# package (initdb, pg_ctl, psql from the folder `pg_config --bindir` names). KEEP=1 keeps the work folder.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build/ci}
MIVO=$BUILD/bin/mivo
PGBIN=${PGBIN:-$(pg_config --bindir)}
[ -x "$MIVO" ] || { echo "not built: $MIVO" >&2; exit 1; }
[ -x "$PGBIN/initdb" ] || { echo "no PostgreSQL server programs in $PGBIN" >&2; exit 1; }

WORK=$(mktemp -d /tmp/mivo-rs.XXXXXX)
chmod 755 "$WORK"
PORT=5439
RUNAS=()
if [ "$(id -u)" = 0 ]; then
  # The server refuses to run as root.
  chown postgres "$WORK"
  RUNAS=(runuser -u postgres --)
fi
cleanup() {
  "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$WORK/pgdata" -m fast -w stop >/dev/null 2>&1 || true
  [ "${KEEP:-0}" = 1 ] || rm -rf "$WORK"
}
trap cleanup EXIT

measure() {  # measure NAME COMMAND...: WALL, CPU (user+sys of the command) and RSS_MB
  local name=$1
  shift
  if ! /usr/bin/time -f "%e %U %S %M" -o "$WORK/$name.time" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"; then
    echo "FAILED: $name: $*" >&2
    tail -20 "$WORK/$name.out" "$WORK/$name.err" >&2
    exit 1
  fi
  read -r WALL USER SYS RSS_KB < <(tail -1 "$WORK/$name.time")
  CPU=$(python3 -c "print(round($USER + $SYS, 2))")
  RSS_MB=$((RSS_KB / 1024))
}
log() { echo "[$(date +%H:%M:%S), load $(cut -d' ' -f1 /proc/loadavg)] $*" >&2; }
ROWS=()
row() { ROWS+=("$(printf '%-58s %s' "$1" "$2")"); }

log "EU demo installation and its country case ..."
measure demo "$MIVO" demo "$WORK/eu" --scale eu
measure run "$MIVO" run "$WORK/eu/projects and cases/Demo project.xml" --threads "$(nproc)"
OUTPUT=$(ls "$WORK"/eu/output/Demo\ project_*.csv | grep -v _meta | head -1)
log "output: $OUTPUT ($(du -h "$OUTPUT" | cut -f1))"

log "throw-away PostgreSQL server ..."
"${RUNAS[@]}" "$PGBIN/initdb" -N -D "$WORK/pgdata" -U mivo -A trust -E UTF8 --locale=C.UTF-8 >"$WORK/initdb.log" 2>&1
"${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$WORK/pgdata" -l "$WORK/server.log" -w \
  -o "-k $WORK -p $PORT -c listen_addresses='' -c shared_buffers=512MB -c max_wal_size=4GB" start >/dev/null
"$PGBIN/psql" -h "$WORK" -p $PORT -U mivo -d postgres -qc "CREATE DATABASE results"
SERVER="postgresql:///results?host=$WORK&port=$PORT&user=mivo"
PSQL=("$PGBIN/psql" -h "$WORK" -p $PORT -U mivo -d results -q -v ON_ERROR_STOP=1)
FILE=$WORK/results.sqlite

log "exports ..."
"$MIVO" resultdb create "$FILE" >/dev/null
measure export_sqlite "$MIVO" export "$OUTPUT" --result-db "$FILE"
row "mivo export, SQLite file" "$WALL s wall, $CPU s cpu, $RSS_MB MB"
"$MIVO" resultdb create "$SERVER" >/dev/null
measure export_pg "$MIVO" export "$OUTPUT" --result-db "$SERVER" --data-version eu
row "mivo export, PostgreSQL (COPY, one transaction)" "$WALL s wall, $CPU s cpu, $RSS_MB MB"
ROWCOUNT=$("${PSQL[@]}" -tAc 'SELECT row_count FROM "Sys$DataVersion"')
row "  rows; sizes" "$ROWCOUNT rows; SQLite $(du -h "$FILE" | cut -f1), PostgreSQL $("${PSQL[@]}" -tAc "SELECT pg_size_pretty(pg_database_size('results'))")"

QUERY=(query -i groundwater -b Compound -n 240)
log "one request ..."
"$MIVO" "${QUERY[@]}" --database "$FILE" >/dev/null      # warm the page cache
"$MIVO" "${QUERY[@]}" --database "$SERVER" >/dev/null
measure query_sqlite "$MIVO" "${QUERY[@]}" --database "$FILE"
row "one 240-class request, SQLite file" "$WALL s wall, $CPU s cpu (mivo)"
measure query_pg "$MIVO" "${QUERY[@]}" --database "$SERVER"
row "one 240-class request, PostgreSQL" "$WALL s wall, $CPU s cpu (mivo; server's cpu not counted)"
if cmp -s "$WORK/query_sqlite.out" "$WORK/query_pg.out"; then
  row "  reports of both" "identical"
else
  row "  reports of both" "DIFFER (see $WORK/query_*.out)"
fi

# The statements the explorer sends for that request, as its SQL log shows them: the overall
# maximum, the grouped means and the values of all groups in one pass.
V='FROM (SELECT * FROM "VALUES" WHERE data_version = (SELECT mivo_current_version())) v'
cat >"$WORK/same.sql" <<SQL
SELECT MAX(NULLIF(groundwater, -9999)) AS Ind_max, COUNT(NULLIF(groundwater, -9999)) AS Ind_count, AVG(NULLIF(groundwater, -9999)) AS Ind_mean $V ORDER BY 1;
SELECT Compound, MAX(NULLIF(groundwater, -9999)) AS Ind_max, COUNT(NULLIF(groundwater, -9999)) AS Ind_count, AVG(NULLIF(groundwater, -9999)) AS Ind_mean $V GROUP BY Compound ORDER BY Compound, 1;
SELECT Compound, NULLIF(groundwater, -9999) AS Ind_value $V WHERE (1 > 0);
SQL
# The classes counted on the server: what pushing the counting into SQL would cost.
cat >"$WORK/classes.sql" <<SQL
WITH m AS (SELECT MAX(NULLIF(groundwater, -9999)) AS top $V)
SELECT Compound, COUNT(g) AS n, AVG(g) AS mean,
       array_agg(c ORDER BY b) AS classes
FROM (SELECT Compound, b, COUNT(*) AS c, MAX(g) AS g
      FROM (SELECT Compound, NULLIF(groundwater, -9999) AS g,
                   LEAST(GREATEST(width_bucket(NULLIF(groundwater, -9999), 0, (SELECT top FROM m), 240), 1), 240) AS b
            $V) x WHERE g IS NOT NULL GROUP BY Compound, b) y
GROUP BY Compound;
SQL
measure psql_same "${PSQL[@]}" -o /dev/null -f "$WORK/same.sql"
row "psql, the explorer's three statements (rows discarded)" "$WALL s wall, $CPU s cpu (psql)"
measure psql_classes "${PSQL[@]}" -o /dev/null -f "$WORK/classes.sql"
row "psql, the 240 classes counted on the server" "$WALL s wall"

log "eight requests at once ..."
eight() {  # eight DATABASE: eight requests started together, waited for together
  local pids=()
  for i in 1 2 3 4 5 6 7 8; do
    "$MIVO" "${QUERY[@]}" --database "$1" >"$WORK/eight.$i.out" 2>"$WORK/eight.$i.err" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
}
seconds() { date +%s.%N; }
T0=$(seconds); eight "$FILE"; T1=$(seconds)
row "eight requests at once, SQLite file" "$(python3 -c "print(round($T1 - $T0, 2))") s wall for all eight"
for i in 1 2 3 4 5 6 7 8; do
  cmp -s "$WORK/eight.$i.out" "$WORK/query_sqlite.out" || row "  request $i of eight" "DIFFERS from the single request"
done
T0=$(seconds); eight "$SERVER"; T1=$(seconds)
row "eight requests at once, PostgreSQL" "$(python3 -c "print(round($T1 - $T0, 2))") s wall for all eight"
for i in 1 2 3 4 5 6 7 8; do
  cmp -s "$WORK/eight.$i.out" "$WORK/query_pg.out" || row "  request $i of eight" "DIFFERS from the single request"
done

echo
echo "Result database on PostgreSQL vs SQLite, EU country output ($(date -u +%Y-%m-%d), $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
printf '%s\n' "${ROWS[@]}"
