#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Vialdex need.
# Packages already present are left alone, so a second run costs nothing.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
  libsqlite3-dev libsqlitecpp-dev sqlite3
  libgsf-1-dev libssl-dev
  pkg-config libxlsxwriter-dev
  python3-xlrd python3-olefile python3-openpyxl poppler-utils
  libspreadsheet-writeexcel-perl python3-xlsxwriter
  fonts-liberation
  python3-rdkit python3-pil
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
