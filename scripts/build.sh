#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/program):
# everything, or only the targets named in VIALDEX_BUILD_TARGETS (run.sh
# builds "programs"). Installs nothing: run.sh, test.sh and CI install the
# packages first (install-deps.sh). Extra arguments go to the configure step,
# for example -DVIALDEX_WARNINGS_AS_ERRORS=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
for target in ${VIALDEX_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake --build build -j"$(nproc)" "${targets[@]}"
