#!/usr/bin/env bash
# Installs what is needed, builds, creates the demo installation and runs the main job on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh release
bin=build/release/bin
"$bin/mivo" --version
if "$bin/mivo" demo --help >/dev/null 2>&1 && "$bin/mivo" run --help >/dev/null 2>&1; then
  demo_dir="${MIVO_DEMO_DIR:-build/demo}"
  "$bin/mivo" demo "$demo_dir" --force
  "$bin/mivo" run "$demo_dir/projects and cases/Demo project.xml"
else
  echo "The demo installation and the case run are not part of this build yet; available commands:"
  "$bin/mivo" --help
fi
