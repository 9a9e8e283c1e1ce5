#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the desktop programs need.
# Idempotent: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-format clang-tidy
  libsqlite3-dev sqlite3
  libpq-dev postgresql
  libpugixml-dev libfmt-dev libcli11-dev libxlsxwriter-dev libtbb-dev
  libgdal-dev gdal-bin
  mdbtools-dev
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl1-mesa-dev
  xvfb xauth python3 python3-openpyxl
  imagemagick
  time ccache
  slurm-wlm munge
)

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All system packages are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
