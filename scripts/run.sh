#!/usr/bin/env bash
# Installs what is missing, builds, and opens Vialdex from its program folder
# on the database there (the shipped sample on a first build; a rebuild never
# replaces it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only what the window needs: the three programs and the program folder, not
# the tests, the benchmarks and their fixtures.
VIALDEX_BUILD_TARGETS=programs scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vialdex is built in build/program, but there is no display to show its window on."
  echo "To see the window without a display, take a picture of it:"
  echo "    scripts/screenshot.sh build/program vialdex.png"
  exit 1
fi
exec build/program/VialdexVersion
