#!/usr/bin/env bash
# Starts the program on a fresh copy of a program folder under a virtual X
# display with a real window manager, and checks that the window's frame,
# title bar included, stands in the middle of the screen. A window manager
# frames a window only once it is shown, which the headless tests cannot see.
# Debian packages xvfb, openbox and x11-utils.
#   scripts/check_centring.sh [program folder]
# Default: the build/program folder of this source tree.
set -euo pipefail
export QT_QPA_PLATFORM=xcb # also when the caller asked for offscreen windows

source_tree=$(cd "$(dirname "$0")/.." && pwd)
source "$source_tree/scripts/virtual_desktop.sh"
program_folder=${1:-$source_tree/build/program}
if [ ! -x "$program_folder/VialdexVersion" ]; then
  echo "no VialdexVersion in $program_folder: build the program first" >&2
  exit 1
fi

work=$(mktemp -d)
vialdex=
cleanup() {
  [ -z "$vialdex" ] || kill "$vialdex" 2>/dev/null || true
  stop_virtual_desktop
  rm -rf "$work"
}
trap cleanup EXIT
copy=$work/program
mkdir "$copy"
cp -a "$program_folder"/. "$copy"/

start_virtual_desktop "$work"
"$copy/VialdexVersion" >/dev/null 2>&1 &
vialdex=$!
read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')

# The frame read back from the X server; true once it is centred.
seen="no framed window"
frame_is_centred() {
  local client extents left right top bottom x y width height
  client=$(xwininfo -root -tree | awk '!found && /\("VialdexVersion" "VialdexVersion"\)/ && /"Vialdex/ {print $1; found=1}')
  [ -n "$client" ] || return 1
  extents=$(xprop -id "$client" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  [ -n "$extents" ] || return 1
  read -r left right top bottom <<<"$extents"
  read -r x y width height < <(xwininfo -id "$client" | awk '
    /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x, y, w, h}')
  local frame_left=$((x - left)) frame_top=$((y - top))
  local frame_width=$((width + left + right)) frame_height=$((height + top + bottom))
  # Twice the offset of the frame's centre from the screen's, to stay in whole pixels.
  local dx=$((2 * frame_left + frame_width - screen_width))
  local dy=$((2 * frame_top + frame_height - screen_height))
  seen="frame ${frame_width}x${frame_height} at ${frame_left},${frame_top} on a ${screen_width}x${screen_height} screen"
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

if wait_until 30 frame_is_centred; then
  echo "centred: $seen"
else
  echo "not centred: $seen" >&2
  exit 1
fi
