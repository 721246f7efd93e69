#!/usr/bin/env bash
# Saves a picture of the main window as it comes up on a fresh copy of a
# program folder, on a virtual X display (Debian packages xvfb and xauth).
#   scripts/screenshot.sh [program folder] [output.png]
# Defaults: the build/program folder of this source tree, and
# vialdex-main-window.png in the current folder.
set -euo pipefail

source_tree=$(cd "$(dirname "$0")/.." && pwd)
program_folder=${1:-$source_tree/build/program}
output=${2:-vialdex-main-window.png}

if [ ! -x "$program_folder/VialdexVersion" ]; then
  echo "no VialdexVersion in $program_folder: build the program first" >&2
  exit 1
fi

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -a "$program_folder"/. "$copy"/
output_path=$(realpath -m "$output")

# The program saves the picture itself once its window is up, and ends.
# xvfb-run may lose the race for a display number to another virtual display
# started at the same moment; then it is tried again.
rm -f "$output_path"
export QT_QPA_PLATFORM=xcb # also when the caller asked for offscreen windows
for attempt in 1 2 3; do
  VIALDEX_SCREENSHOT="$output_path" timeout 60 \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    "$copy/VialdexVersion" && break
  echo "the virtual display failed (attempt $attempt)" >&2
  sleep 1
done

if [ ! -s "$output_path" ]; then
  echo "no screenshot was written" >&2
  exit 1
fi
echo "$output_path"
