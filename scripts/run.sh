#!/usr/bin/env bash
# Installs what is missing, builds, and opens Vialdex from its program folder
# on the database there (the shipped sample on a first build; a rebuild never
# replaces it). Without a display the program runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
program=build/program/VialdexVersion
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Vialdex under Xvfb (use scripts/screenshot.sh to see it)."
  exec xvfb-run -a "$program"
fi
exec "$program"
