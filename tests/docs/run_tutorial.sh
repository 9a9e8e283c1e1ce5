#!/bin/bash
# Runs every ```sh block of docs/tutorial.md in order, in a scratch folder holding the tutorial's
# files, with the built `mivo` first on the PATH; fails at the first command that fails.
# Usage: run_tutorial.sh TUTORIAL.md DATA_FOLDER MIVO_BINARY_FOLDER
set -euo pipefail
TUTORIAL=$(realpath "$1")
DATA=$(realpath "$2")
BIN=$(cd "$3" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$DATA"/. "$WORK"/
awk '/^```sh$/ {inside = 1; next} /^```/ {inside = 0; next} inside {print}' "$TUTORIAL" >"$WORK/tutorial.sh"
if [ ! -s "$WORK/tutorial.sh" ]; then
    echo "no sh block in $TUTORIAL" >&2
    exit 1
fi
cd "$WORK"
export PATH="$BIN:$PATH"
start=$(date +%s%N)
bash -euo pipefail -x tutorial.sh
end=$(date +%s%N)
# What the tutorial promises at its end.
test -s result.gpkg
echo "tutorial ran in $(( (end - start) / 1000000 )) ms"
