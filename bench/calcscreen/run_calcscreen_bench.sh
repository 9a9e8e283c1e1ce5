#!/usr/bin/env bash
# The desktop calculation next to the command line on the same cases: the model application's
# calculation screen (bench_calcscreen: the main window built as the program builds it, offscreen,
# the run started with the screen's Start button) and `mivo run`, on
#   1. the demo installation's country case "Norvania (XA) 2010";
#   2. the EU demo installation's whole-country case (`mivo demo DIR --scale eu`).
# For each: wall time, CPU time and peak memory (maximum resident set size) of both processes, the
# ratios, and whether the two output files are the same bytes. Targets: desktop / mivo run wall time
# <= 1.2, desktop peak memory <= mivo run peak + 150 MB.
#
# Usage: bench/calcscreen/run_calcscreen_bench.sh [--build-dir DIR] [--work DIR] [--no-build] [--keep]
#                                                 [--threads N] [--tries N] [--demo-only]
#   --build-dir  build folder (default build/release, configured with the release preset)
#   --work       scratch folder (default: a new folder in /tmp); needs about 3 GB free
#   --no-build   use the programs already built in the build folder
#   --keep       leave the scratch folder in place
#   --threads    threads of both runs (default 0: every core)
#   --tries      runs of each program per case, alternating; the faster is kept (default 1)
#   --demo-only  skip the EU case
#   --no-trace   switch every indicator group of the debug trace off in both installations (the
#                shipped Mivo2010.ini traces all groups: the desktop's hidden debug window gets them)
# Needs: python3, GNU time (/usr/bin/time).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build/release"
WORK=""
DO_BUILD=1
KEEP=0
THREADS=0
TRIES=1
EU_CASE=1
TRACE=on
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD=$(realpath -m "$2"); shift 2 ;;
    --work) WORK=$(realpath -m "$2"); shift 2 ;;
    --no-build) DO_BUILD=0; shift ;;
    --keep) KEEP=1; shift ;;
    --threads) THREADS=$2; shift 2 ;;
    --tries) TRIES=$2; shift 2 ;;
    --demo-only) EU_CASE=0; shift ;;
    --no-trace) TRACE=off; shift ;;
    -h|--help) sed -n '2,24p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
for tool in python3 /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "missing: $tool (run scripts/install-deps.sh)" >&2; exit 1; }
done

if [ "$DO_BUILD" = 1 ]; then
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    if [ "$BUILD" = "$ROOT/build/release" ]; then
      (cd "$ROOT" && cmake --preset release > /dev/null)
    else
      cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    fi
  fi
  echo "Building mivo and bench_calcscreen in $BUILD (-j2) ..."
  cmake --build "$BUILD" --target mivo bench_calcscreen -j2 > "$BUILD/bench-calcscreen-build.log" 2>&1 ||
    { tail -30 "$BUILD/bench-calcscreen-build.log"; exit 1; }
fi
MIVO="$BUILD/bin/mivo"
SCREEN="$BUILD/bin/bench_calcscreen"
[ -x "$MIVO" ] && [ -x "$SCREEN" ] || { echo "not built: $MIVO, $SCREEN" >&2; exit 1; }

if [ -z "$WORK" ]; then
  WORK=$(mktemp -d /tmp/mivo-calcscreen.XXXXXX)
else
  rm -rf "$WORK" && mkdir -p "$WORK"
fi
cleanup() { [ "$KEEP" = 1 ] || rm -rf "$WORK"; }
trap cleanup EXIT

# measure NAME COMMAND...: runs the command under GNU time; sets WALL, CPU (user+sys), RSS_MB and
# LOAD (1-minute load average when it started). Output goes to $WORK/NAME.out/.err.
measure() {
  local name=$1
  shift
  LOAD=$(cut -d' ' -f1 /proc/loadavg)
  if ! /usr/bin/time -f "%e %U %S %M" -o "$WORK/$name.time" "$@" > "$WORK/$name.out" 2> "$WORK/$name.err"; then
    echo "FAILED: $name: $*" >&2
    tail -20 "$WORK/$name.out" "$WORK/$name.err" >&2
    exit 1
  fi
  local user sys rss
  read -r WALL user sys rss < <(tail -1 "$WORK/$name.time")
  CPU=$(calc "$user + $sys")
  RSS_MB=$(calc "$rss / 1024")
}
calc() { python3 -c "print(round($1, 2))"; }
median() { python3 -c "import statistics, sys; print('%.2f' % statistics.median(map(float, sys.argv[1:])))" "$@"; }
ratio() { python3 -c "print('%.2f' % (($1) / max(($2), 1e-9)))"; }
faster() { python3 -c "import sys; sys.exit(0 if $1 < $2 else 1)"; }
log() { echo "[$(date +%H:%M:%S), load $(cut -d' ' -f1 /proc/loadavg)] $*"; }
ROWS=()
row() { ROWS+=("$(printf '%-30s %-34s %-22s %s' "$1" "$2" "$3" "$4")"); }

# compare LABEL INSTALL PROJECT CASE: both programs on one case, TRIES times each, alternating.
compare() {
  local label=$1 install=$2 project=$3 case=$4
  local cli_wall=1e9 gui_wall=1e9 cli_cpu cli_rss cli_load gui_cpu gui_rss gui_load same="" pairs
  local paired=() try_cli
  for try in $(seq "$TRIES"); do
    log "$label: mivo run, try $try ..."
    measure cli "$MIVO" run "$project" --case "$case" --threads "$THREADS"
    try_cli=$WALL
    if faster "$WALL" "$cli_wall"; then cli_wall=$WALL cli_cpu=$CPU cli_rss=$RSS_MB cli_load=$LOAD; fi
    pairs=$(sed -n 's/^\([0-9]*\) pairs computed$/\1/p' "$WORK/cli.out")
    local output
    output=$(sed -n 's/^Output file: *//p' "$WORK/cli.out")
    mv "$output" "$WORK/cli.csv"

    log "$label: calculation screen, try $try ..."
    measure gui env QT_QPA_PLATFORM=offscreen "$SCREEN" "$install" "$project" "$case" --threads "$THREADS"
    if faster "$WALL" "$gui_wall"; then
      gui_wall=$WALL gui_cpu=$CPU gui_rss=$RSS_MB gui_load=$LOAD
      GUI_INSIDE=$(sed -n 's/^run: //p; s/^window unresponsive at most: /unresponsive at most /p' "$WORK/gui.out" | paste -sd';')
    fi
    # The machine's speed drifts within minutes: a try's two runs, one right after the other, are
    # compared with each other too.
    paired+=("$(ratio "$WALL" "$try_cli")")
    if cmp -s "$output" "$WORK/cli.csv"; then same="byte-identical"; else same="DIFFERENT"; fi
    rm -f "$output" "$WORK/cli.csv"
  done
  ROWS+=("" "$label: ${pairs} pairs, ${THREADS/#0/all} threads, outputs ${same}")
  row "mivo run" "${cli_wall} s wall, ${cli_cpu} s cpu" "${cli_rss} MB peak" "load $cli_load"
  row "calculation screen" "${gui_wall} s wall, ${gui_cpu} s cpu" "${gui_rss} MB peak" "load $gui_load"
  ROWS+=("  inside the desktop process: ${GUI_INSIDE}")
  row "desktop / mivo run" "wall $(ratio "$gui_wall" "$cli_wall") (target <= 1.2)" "cpu $(ratio "$gui_cpu" "$cli_cpu")" \
    "memory +$(calc "$gui_rss - $cli_rss") MB (target <= +150)"
  ROWS+=("  wall ratio of each try's two runs: ${paired[*]}; median $(median "${paired[@]}")")
}

# make_installation DIR [ARGS...]: a demo installation, its debug trace switched off with --no-trace.
make_installation() {
  local folder=$1
  shift
  "$MIVO" demo "$folder" "$@" > "$folder.out"
  if [ "$TRACE" = off ]; then
    sed -i -E 's/^(Unknown|Terrestrial|Aquatic|GroundWater|Workers)=1/\1=0/' "$folder/Mivo2010.ini"
  fi
}

log "Demo installation ..."
make_installation "$WORK/demo"
compare "Demo case" "$WORK/demo" "$WORK/demo/projects and cases/Demo project.xml" "Norvania (XA) 2010"

if [ "$EU_CASE" = 1 ]; then
  log "EU demo installation ..."
  make_installation "$WORK/eu" --scale eu
  EU_PROJECT="$WORK/eu/projects and cases/Demo project.xml"
  COUNTRY=$(python3 -c "import sys,xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().find('ProjectCases')[0].find('Name').get('Value'))" "$EU_PROJECT")
  compare "EU country case \"$COUNTRY\"" "$WORK/eu" "$EU_PROJECT" "$COUNTRY"
fi

echo
echo "Desktop calculation screen against mivo run, $(date '+%Y-%m-%d %H:%M'), $(git -C "$ROOT" rev-parse --short HEAD 2> /dev/null || echo '?')"
echo "Machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')); load average now $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Build: $BUILD ($(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt")); debug trace groups: $TRACE"
printf '%s\n' "${ROWS[@]}"
