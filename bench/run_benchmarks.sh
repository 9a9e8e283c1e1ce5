#!/usr/bin/env bash
# Benchmarks at country and EU scale, each figure next to its peer, in one go:
#   1. the EU demo installation (about 90 regions, 45,000 cells, 100,000 applications a year);
#   2. a case run of one whole country of it with 1 thread and with all threads: pairs per second,
#      speed-up, output bytes per second, run time against the time to copy the output file;
#   3. peak memory of a one-region case next to the whole-country case (rows stream to the file, so
#      memory must not grow with the number of rows);
#   4. the output viewer's import of the country output next to sqlite3's .import of the same file;
#   5. one result explorer request (240 classes, broken down by compound) on that output next to
#      sqlite3 computing the same grouped statistics;
#   6. loading the applications of a year and the grid cells of every region of the installation;
#   7. the models' own pairs per second (bench_models), when Google Benchmark is installed.
#
# Usage: bench/run_benchmarks.sh [--build-dir DIR] [--work DIR] [--no-build] [--keep]
#   --build-dir  build folder (default build/release, configured with the release preset)
#   --work       scratch folder for the installation and outputs (default: a new folder in /tmp);
#                needs about 8 GB free
#   --no-build   use the programs already built in the build folder
#   --keep       leave the scratch folder in place
# Needs: cmake, ninja, python3, sqlite3, GNU time (/usr/bin/time; scripts/install-deps.sh installs them).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build/release"
WORK=""
DO_BUILD=1
KEEP=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD=$(realpath -m "$2"); shift 2 ;;
    --work) WORK=$(realpath -m "$2"); shift 2 ;;
    --no-build) DO_BUILD=0; shift ;;
    --keep) KEEP=1; shift ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

for tool in python3 sqlite3 /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "missing: $tool (run scripts/install-deps.sh)" >&2; exit 1; }
done

# ---------------------------------------------------------------------------------------------- build
if [ "$DO_BUILD" = 1 ]; then
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    if [ "$BUILD" = "$ROOT/build/release" ]; then
      (cd "$ROOT" && cmake --preset release > /dev/null)
    else
      cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIVO_BUILD_GUI=OFF > /dev/null
    fi
  fi
  targets=(mivo bench_scale_load)
  grep -q '^benchmark_DIR:PATH=/' "$BUILD/CMakeCache.txt" && targets+=(bench_models)
  echo "Building ${targets[*]} in $BUILD (-j2) ..."
  cmake --build "$BUILD" --target "${targets[@]}" -j2 > "$BUILD/bench-build.log" 2>&1 ||
    { tail -30 "$BUILD/bench-build.log"; exit 1; }
fi
MIVO="$BUILD/bin/mivo"
LOADBENCH="$BUILD/bin/bench_scale_load"
[ -x "$MIVO" ] && [ -x "$LOADBENCH" ] || { echo "not built: $MIVO, $LOADBENCH" >&2; exit 1; }

if [ -z "$WORK" ]; then
  WORK=$(mktemp -d /tmp/mivo-bench.XXXXXX)
else
  rm -rf "$WORK" && mkdir -p "$WORK"
fi
cleanup() { [ "$KEEP" = 1 ] || rm -rf "$WORK"; }
trap cleanup EXIT
EU="$WORK/eu"
THREADS=$(nproc)
START_SECONDS=$SECONDS

# -------------------------------------------------------------------------------------------- helpers
# measure NAME COMMAND...: runs the command under GNU time; sets WALL, USER, SYS, CPU (user+sys),
# RSS_MB and LOAD (1-minute load average when it started). Output goes to $WORK/NAME.out/.err.
measure() {
  local name=$1
  shift
  LOAD=$(cut -d' ' -f1 /proc/loadavg)
  if ! /usr/bin/time -f "%e %U %S %M" -o "$WORK/$name.time" "$@" > "$WORK/$name.out" 2> "$WORK/$name.err"; then
    echo "FAILED: $name: $*" >&2
    tail -20 "$WORK/$name.out" "$WORK/$name.err" >&2
    exit 1
  fi
  read -r WALL USER SYS RSS_KB < <(tail -1 "$WORK/$name.time")
  CPU=$(calc "$USER + $SYS")
  RSS_MB=$(calc "$RSS_KB / 1024")
}
calc() { python3 -c "print(round($1, 3))"; }
ratio() { python3 -c "print('%.2f' % (($1) / max(($2), 1e-9)))"; }
ROWS=()
# The CPU time of BM_AllFourModels in microseconds, from a bench_models output file.
models_us() { awk '/^BM_AllFourModels/ { v = $4; u = $5; if (u == "ns") v /= 1000; if (u == "ms") v *= 1000; print v }' "$1"; }
row() { ROWS+=("$(printf '%-44s %-34s %-30s %s' "$1" "$2" "$3" "$4")"); }
section() { ROWS+=("" "$1"); }
log() { echo "[$(date +%H:%M:%S), load $(cut -d' ' -f1 /proc/loadavg)] $*"; }

# ---------------------------------------------------------------------- 1. the EU demo installation
log "EU demo installation in $EU ..."
measure demo "$MIVO" demo "$EU" --scale eu
section "EU demo installation"
row "mivo demo --scale eu" "${WALL} s wall, ${CPU} s cpu" "$(grep -m1 'NUTS1 regions' "$WORK/demo.out" | sed 's/^ *//')" "load $LOAD"

# A project next to the demo's: its whole-country case as is, and the same case on its first region.
DEMO_PROJECT="$EU/projects and cases/Demo project.xml"
PROJECT="$EU/projects and cases/Bench project.xml"
python3 - "$DEMO_PROJECT" "$PROJECT" << 'EOF'
import copy, sys, xml.etree.ElementTree as ET
source, target = sys.argv[1], sys.argv[2]
tree = ET.parse(source)
root = tree.getroot()
root.find('Code').set('Value', target)
root.find('Name').set('Value', 'Bench project')
cases = root.find('ProjectCases')
country = cases.findall('ProjectCase')[0]          # the demo's whole-country case
for other in cases.findall('ProjectCase'):
    cases.remove(other)
country.find('Name').set('Value', 'Bench country')
region = copy.deepcopy(country)
region.find('Name').set('Value', 'Bench region')
areas = region.find('Areas')
for area in areas.findall('Area')[1:]:
    areas.remove(area)
cases.append(country)
cases.append(region)
tree.write(target, encoding='utf-8', xml_declaration=True)
EOF
COUNTRY_AREAS=$(python3 -c "import sys,xml.etree.ElementTree as E; c=E.parse(sys.argv[1]).getroot().find('ProjectCases')[0]; print(' '.join(a.find('Name').text for a in c.find('Areas')))" "$PROJECT")

OUTPUT_OF() { echo "$EU/output/Bench project_Bench $1_"*".csv"; }
pairs_of() { sed -n 's/^\([0-9]*\) pairs computed$/\1/p' "$WORK/$1.out"; }

# ------------------------------------------------------------------------------- 2. the case runs
# A speed-up means something only on an idle machine: wait (up to two minutes) for the 1-minute load
# average to fall below 0.5, else say that the speed-up could not be measured.
wait_for_idle() {
  local waited=0
  while python3 -c "import sys; sys.exit(0 if float(open('/proc/loadavg').read().split()[0]) >= 0.5 else 1)"; do
    [ "$waited" -ge 120 ] && return 1
    sleep 10
    waited=$((waited + 10))
  done
  return 0
}
log "Waiting for the machine to be idle ..."
if wait_for_idle; then IDLE=1; else IDLE=0; log "The load did not settle; the speed-up will not be a fair figure."; fi

# Two tries of each, alternating, and the faster of each kept: the machine may be shared, and the
# faster try is the one less disturbed by other work. The two outputs must be the same bytes.
# The machine's speed can drift within minutes, so the four models alone are also measured right
# before each 1-thread run, and the run's CPU per pair is set against that measurement too.
R1_WALL=1e9 RN_WALL=1e9 TRIES="" NEXT_RATIO="" NEXT_PARTS=""
for try in 1 2; do
  NEXT_US=""
  if [ -x "$BUILD/bin/bench_models" ]; then
    "$BUILD/bin/bench_models" --benchmark_filter='^BM_AllFourModels$' --benchmark_min_time=0.5 \
      > "$WORK/models-next.out" 2> /dev/null || true
    NEXT_US=$(models_us "$WORK/models-next.out")
  fi
  log "Case 'Bench country' (${COUNTRY_AREAS}) with 1 thread, try $try ..."
  measure run1 "$MIVO" run "$PROJECT" --case "Bench country" --threads 1
  TRIES="$TRIES 1 thread ${WALL} s (load $LOAD);"
  if python3 -c "import sys; sys.exit(0 if $WALL < $R1_WALL else 1)"; then
    R1_WALL=$WALL R1_CPU=$CPU R1_RSS=$RSS_MB R1_LOAD=$LOAD
  fi
  PAIRS=$(pairs_of run1)
  if [ -n "$NEXT_US" ]; then
    RUN_US=$(calc "$CPU / $PAIRS * 1e6")
    TRY_RATIO=$(ratio "$RUN_US" "$NEXT_US")
    if [ -z "$NEXT_RATIO" ] || python3 -c "import sys; sys.exit(0 if $TRY_RATIO < $NEXT_RATIO else 1)"; then
      NEXT_RATIO=$TRY_RATIO NEXT_PARTS="models ${NEXT_US} us, run ${RUN_US} us"
    fi
  fi
  OUT=$(OUTPUT_OF country)
  mv "$OUT" "$WORK/one-thread.csv"

  log "Case 'Bench country' with $THREADS threads, try $try ..."
  measure runN "$MIVO" run "$PROJECT" --case "Bench country" --threads "$THREADS"
  TRIES="$TRIES $THREADS threads ${WALL} s (load $LOAD);"
  if python3 -c "import sys; sys.exit(0 if $WALL < $RN_WALL else 1)"; then
    RN_WALL=$WALL RN_CPU=$CPU RN_RSS=$RSS_MB RN_LOAD=$LOAD
  fi
  OUT=$(OUTPUT_OF country)
  if cmp -s "$OUT" "$WORK/one-thread.csv"; then SAME="byte-identical"; else SAME="DIFFERENT"; fi
  rm -f "$WORK/one-thread.csv"
  [ "$SAME" = "byte-identical" ] || break
done
BYTES=$(stat -c %s "$OUT")
ROWS_OUT=$(($(wc -l < "$OUT") - 1))

log "Copying the output file ($((BYTES / 1000000)) MB) ..."
measure copy cp "$OUT" "$WORK/copy.csv"
CP_WALL=$WALL CP_CPU=$CPU
rm -f "$WORK/copy.csv"

section "Case run: ${PAIRS} pairs, ${ROWS_OUT} rows, $((BYTES / 1000000)) MB (country: ${COUNTRY_AREAS}); outputs ${SAME}"
ROWS+=("  tries:${TRIES} the faster of each below")
row "1 thread" "${R1_WALL} s wall, ${R1_CPU} s cpu" "$(calc "$PAIRS / $R1_WALL" | cut -d. -f1) pairs/s, $(ratio "$R1_CPU" "$R1_WALL") cores used" "load $R1_LOAD"
row "$THREADS threads" "${RN_WALL} s wall, ${RN_CPU} s cpu" "$(calc "$PAIRS / $RN_WALL" | cut -d. -f1) pairs/s, $(ratio "$RN_CPU" "$RN_WALL") cores used" "load $RN_LOAD"
row "cpu per pair" "1 thread $(calc "$R1_CPU / $PAIRS * 1e6") us" "$THREADS threads $(calc "$RN_CPU / $PAIRS * 1e6") us" ""
if [ "$IDLE" = 1 ]; then
  row "speed-up $THREADS threads / 1 thread" "wall $(ratio "$R1_WALL" "$RN_WALL") (target >= 1.85 on 2 cores)" "cores used $(ratio "$RN_CPU * $R1_WALL" "$RN_WALL * $R1_CPU")" ""
else
  row "speed-up $THREADS threads / 1 thread" "NOT MEASURED: the machine was busy" "(wall $(ratio "$R1_WALL" "$RN_WALL") under load)" ""
fi
row "output bytes per second" "1 thread $(calc "$BYTES / $R1_WALL / 1e6") MB/s" "$THREADS threads $(calc "$BYTES / $RN_WALL / 1e6") MB/s" ""
row "cp of the output file" "${CP_WALL} s wall, ${CP_CPU} s cpu" "$(calc "$BYTES / max($CP_WALL, 0.001) / 1e6") MB/s" ""
row "run time / copy time" "1 thread $(ratio "$R1_WALL" "$CP_WALL")" "$THREADS threads $(ratio "$RN_WALL" "$CP_WALL")" ""

# ------------------------------------------------------------------------------------ 3. memory
log "Case 'Bench region' with $THREADS threads (memory) ..."
measure runR "$MIVO" run "$PROJECT" --case "Bench region" --threads "$THREADS"
RR_RSS=$RSS_MB RR_WALL=$WALL RR_LOAD=$LOAD
RR_PAIRS=$(pairs_of runR)
RR_OUT=$(OUTPUT_OF region)
RR_BYTES=$(stat -c %s "$RR_OUT")
rm -f "$RR_OUT"
section "Peak memory (maximum resident set size) of the run"
row "region case, $THREADS threads" "${RR_PAIRS} pairs, $((RR_BYTES / 1000000)) MB out" "${RR_RSS} MB (${RR_WALL} s wall)" "load $RR_LOAD"
row "country case, $THREADS threads" "${PAIRS} pairs, $((BYTES / 1000000)) MB out" "${RN_RSS} MB" ""
row "country case, 1 thread" "${PAIRS} pairs" "${R1_RSS} MB" ""
row "country / region" "pairs $(ratio "$PAIRS" "$RR_PAIRS")" "memory $(ratio "$RN_RSS" "$RR_RSS")" ""

# ------------------------------------------------------------------- 4. output viewer import
log "Output viewer import of the country output ..."
rm -f "$EU/~tmp.sqlite"
measure load "$MIVO" load "$OUT" --install "$EU"
V_WALL=$WALL V_CPU=$CPU V_RSS=$RSS_MB V_LOAD=$LOAD
TMPDB=$(sed -n 's/^Temporary database: //p' "$WORK/load.out")
V_ROWS=$(sqlite3 "$TMPDB" 'SELECT COUNT(*) FROM [Values];')
CREATE=$(sqlite3 "$TMPDB" "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Values';")

# The sqlite3 shell's .import of the same file into a table of the same types, with the pragmas the
# viewer's loader sets (as bench/outputviewer's import benchmark does on its generated file).
log "sqlite3 .import of the same file ..."
{
  printf 'PRAGMA journal_mode=MEMORY;\nPRAGMA synchronous=OFF;\nPRAGMA cache_size=-16384;\n%s;\n' "$CREATE"
  printf '.import --csv --skip 1 "%s" Values\n' "$OUT"
} > "$WORK/import.sql"
measure import bash -c 'sqlite3 "$1" < "$2"' sqlite3 "$WORK/cli.sqlite" "$WORK/import.sql"
S_WALL=$WALL S_CPU=$CPU S_RSS=$RSS_MB S_LOAD=$LOAD
S_ROWS=$(sqlite3 "$WORK/cli.sqlite" 'SELECT COUNT(*) FROM [Values];')
rm -f "$WORK/cli.sqlite"
section "Import of the country output ($((BYTES / 1000000)) MB)"
row "output viewer (mivo load)" "${V_WALL} s wall, ${V_CPU} s cpu" "${V_ROWS} rows, $(calc "$V_ROWS / $V_WALL" | cut -d. -f1) rows/s, ${V_RSS} MB" "load $V_LOAD"
row "sqlite3 .import" "${S_WALL} s wall, ${S_CPU} s cpu" "${S_ROWS} rows, $(calc "$S_ROWS / $S_WALL" | cut -d. -f1) rows/s, ${S_RSS} MB" "load $S_LOAD"
row "viewer / sqlite3 time" "wall $(ratio "$V_WALL" "$S_WALL")" "cpu $(ratio "$V_CPU" "$S_CPU")" ""

# ------------------------------------------------------------------------ 5. result explorer
# The result database as the viewer's export fills it: table VALUES replaced by the imported rows.
# (`mivo export` also ends every running program named MivoStudio; on a shared machine that could hit
# other people's programs, so the same copy is made here with sqlite3.)
log "Result database from the imported output ..."
RESULTS="$WORK/results.sqlite"
cp "$EU/mivostudio/mivostudio.sqlite" "$RESULTS"
RCREATE=${CREATE/CREATE TABLE \[Values\]/CREATE TABLE r.[VALUES]}
sqlite3 "$TMPDB" "ATTACH '$RESULTS' AS r; BEGIN; DROP TABLE r.[VALUES]; $RCREATE; INSERT INTO r.[VALUES] SELECT * FROM main.[Values]; UPDATE r.[Sys\$DataVersion] SET version = 'Bench project : Bench country'; COMMIT;"
rm -f "$TMPDB"

log "Result explorer request: groundwater by compound, 240 classes ..."
measure query "$MIVO" query --database "$RESULTS" -i groundwater -b Compound -n 240 -o "$WORK/query.csv"
Q_WALL=$WALL Q_CPU=$CPU Q_LOAD=$LOAD
NGROUPS=$(sed -n 's/^\([0-9]*\) groups written.*/\1/p' "$WORK/query.out")
# The same statistics by the sqlite3 program (as bench/studio's result set benchmark computes them):
# overall maximum, per-group max/count/mean, per-group counts of the 240 classes.
cat > "$WORK/grouped.sql" << 'EOF'
SELECT MAX(NULLIF(groundwater, -9999)) FROM [VALUES];
SELECT Compound, MAX(v), COUNT(v), AVG(v) FROM (SELECT Compound, NULLIF(groundwater, -9999) AS v FROM [VALUES]) GROUP BY Compound;
SELECT Compound, MIN(MAX(CAST(v / w AS INTEGER), 0), 239) AS cls, COUNT(*) FROM (SELECT Compound, NULLIF(groundwater, -9999) AS v, (SELECT MAX(NULLIF(groundwater, -9999)) / 240.0 FROM [VALUES]) AS w FROM [VALUES]) WHERE v IS NOT NULL GROUP BY Compound, cls;
EOF
log "sqlite3, the same grouped statistics ..."
measure grouped bash -c 'sqlite3 "$1" < "$2"' sqlite3 "$RESULTS" "$WORK/grouped.sql"
G_WALL=$WALL G_CPU=$CPU G_LOAD=$LOAD
section "Result explorer request on the country output (${V_ROWS} rows): 240 classes, ${NGROUPS} compound groups"
row "mivo query -i groundwater -b Compound" "${Q_WALL} s wall, ${Q_CPU} s cpu" "" "load $Q_LOAD"
row "sqlite3, same grouped statistics" "${G_WALL} s wall, ${G_CPU} s cpu" "" "load $G_LOAD"
row "explorer / sqlite3 time" "wall $(ratio "$Q_WALL" "$G_WALL")" "cpu $(ratio "$Q_CPU" "$G_CPU")" ""

# --------------------------------------------------------------- 6. loading the reference data
log "Loading applications and the grid cells of every region ..."
measure loading "$LOADBENCH" "$PROJECT" "Bench country"
L_LOAD=$LOAD
section "Loading the EU installation's reference data (bench_scale_load)"
row "open project, activate case" "$(sed -n 's/^open project, activate case: *//p' "$WORK/loading.out")" "" "load $L_LOAD"
row "applications of the year (all regions)" "$(sed -n 's/^applications of the period: *[0-9]* applications, //p' "$WORK/loading.out")" "$(sed -n 's/^applications of the period: *\([0-9]*\) applications.*/\1 applications/p' "$WORK/loading.out")" ""
row "grid cells, all regions" "$(sed -n 's/^grid cells of all regions: *[0-9]* regions, [0-9]* cells, //p' "$WORK/loading.out")" "$(sed -n 's/^grid cells of all regions: *\([0-9]* regions, [0-9]* cells\).*/\1/p' "$WORK/loading.out")" ""
row "grid cells per region" "$(sed -n 's/^grid cells per region: *//p' "$WORK/loading.out")" "" ""

# Whole-EU estimate: pairs scale with cells x applications of each region.
COUNTRY_CODES=$(sed -n "s/^region [0-9]* of [0-9]*: \([^ ]*\) .*/'\1'/p" "$WORK/run1.out" | paste -sd,)
SCALE=$(sqlite3 "$EU/databases/MIVO_demo.sqlite" "ATTACH '$EU/databases/USAGE_demo.sqlite' AS u;
  WITH c AS (SELECT NUTS1 AS r, COUNT(*) AS n FROM GRIDCELLS_10K GROUP BY NUTS1),
       a AS (SELECT REGION_NUTS1_ID AS r, COUNT(*) AS n FROM u.APPLICATIONS WHERE YEAR = 2010 GROUP BY 1)
  SELECT SUM(c.n * a.n) FROM c JOIN a USING (r);")
COUNTRY_SCALE=$(sqlite3 "$EU/databases/MIVO_demo.sqlite" "ATTACH '$EU/databases/USAGE_demo.sqlite' AS u;
  WITH c AS (SELECT NUTS1 AS r, COUNT(*) AS n FROM GRIDCELLS_10K GROUP BY NUTS1),
       a AS (SELECT REGION_NUTS1_ID AS r, COUNT(*) AS n FROM u.APPLICATIONS WHERE YEAR = 2010 GROUP BY 1)
  SELECT SUM(c.n * a.n) FROM c JOIN a USING (r) WHERE r IN ($COUNTRY_CODES);")
EU_FACTOR=$(calc "$SCALE / $COUNTRY_SCALE")
section "Whole EU, one year, extrapolated from the country case (cells x applications: ${EU_FACTOR} times the country)"
row "estimated pairs / output" "$(calc "$PAIRS * $EU_FACTOR" | cut -d. -f1) pairs" "$(calc "$BYTES * $EU_FACTOR / 1e9") GB" ""
row "estimated run time" "1 thread $(calc "$R1_WALL * $EU_FACTOR / 60") min" "$THREADS threads $(calc "$RN_WALL * $EU_FACTOR / 60") min (target <= 3 min on 2 cores)" ""

# ------------------------------------------------------------------------------- 7. the models
if [ -x "$BUILD/bin/bench_models" ]; then
  log "Models alone (bench_models) ..."
  measure models "$BUILD/bin/bench_models" --benchmark_min_time=0.2
  section "Models alone, one pair at a time on one thread (bench_models)"
  while read -r name time unit cpu cpuunit rest; do
    row "$name" "$time $unit" "cpu $cpu $cpuunit" "$rest"
  done < <(grep -E '^BM_' "$WORK/models.out")
  # The whole run's CPU per pair against the four models alone: what building, formatting and writing
  # the rows cost on top of the models (target <= 1.4).
  MODELS_US=$(models_us "$WORK/models.out")
  if [ -n "$MODELS_US" ]; then
    row "run cpu per pair / four models alone" "$(ratio "$R1_CPU / $PAIRS * 1e6" "$MODELS_US") (1 thread, target <= 1.4)" "models ${MODELS_US} us, run $(calc "$R1_CPU / $PAIRS * 1e6") us" ""
  fi
  if [ -n "$NEXT_RATIO" ]; then
    row "same, models measured just before the run" "$NEXT_RATIO (the better of 2 tries)" "$NEXT_PARTS" ""
  fi
fi

# ----------------------------------------------------------------------------------------- table
MEM_TOTAL=$(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)
CPU_MODEL=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
echo
echo "Mivo benchmarks, $(date '+%Y-%m-%d %H:%M'), $(git -C "$ROOT" rev-parse --short HEAD 2> /dev/null || echo '?')"
echo "Machine: $THREADS cores ($CPU_MODEL), $MEM_TOTAL memory; load average now $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Build: $BUILD ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt"))"
printf '%s\n' "${ROWS[@]}"
echo
echo "Total time of the benchmarks: $((SECONDS - START_SECONDS)) s"
