#!/usr/bin/env bash
# Builds the Debian package of Vialdex as shipped, into build-package/ (or
# the folder given): a release build marked as installed by a package
# (VIALDEX_INSTALLED_BUILD: Check for Update downloads nothing), then
# `cpack -G DEB`. Install the package with
#   sudo apt install ./build-package/vialdex_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-package}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVIALDEX_INSTALLED_BUILD=ON
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
ls "$build"/vialdex_*.deb
