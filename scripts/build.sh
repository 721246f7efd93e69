#!/usr/bin/env bash
# Configures and builds everything into build/ (the program folder is
# build/program). Installs nothing: run.sh, test.sh and CI install the
# packages first (install-deps.sh). Extra arguments go to the configure step,
# for example -DVIALDEX_WARNINGS_AS_ERRORS=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build -j"$(nproc)"
