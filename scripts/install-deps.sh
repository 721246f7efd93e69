#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vialdex need.
# Packages already present are left alone, so a second run costs nothing.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libsqlite3-dev libsqlitecpp-dev sqlite3
  libgsf-1-dev libssl-dev openssl
  pkg-config libxlsxwriter-dev
  python3-xlrd python3-olefile python3-openpyxl poppler-utils
  libspreadsheet-writeexcel-perl python3-xlsxwriter
  fonts-liberation
  python3-rdkit python3-pil
  librdkit-dev libboost-dev libcairo2-dev libgif-dev
  postgresql-15 postgresql-15-rdkit
  libzip-dev libfreexl-dev libgoogle-perftools-dev
  libpq-dev postgresql-15 postgresql-15-rdkit
  xvfb xauth xdotool openbox x11-utils
  dpkg-dev file desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
