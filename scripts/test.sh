#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest. Extra
# arguments go to ctest (for example -LE limit leaves out the million-record
# tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh ${VIALDEX_CONFIGURE_ARGS:-}
ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
