#!/usr/bin/env bash
# Starts the program on a fresh copy of a program folder under a virtual X
# display with a real window manager, and checks that the window's frame,
# title bar included, stands in the middle of the screen. A window manager
# frames a window only once it is shown, which the headless tests cannot see.
# Debian packages xvfb, openbox and x11-utils.
#   scripts/check_centring.sh [program folder]
# Default: the build/program folder of this source tree.
set -euo pipefail

# Inside the virtual display: the window manager, the program, and the
# frame read back from the X server until it is centred or time is up.
if [ "${1:-}" = --inside ]; then
  set +e +o pipefail # a window not there yet is no failure: look again
  program=$2
  openbox >/dev/null 2>&1 &
  window_manager=$!
  # Openbox misses a window mapped while it is still starting: small probe
  # windows come and go until it frames one, then the program starts.
  managing=no
  for _ in $(seq 1 30); do
    xmessage probe >/dev/null 2>&1 &
    probe=$!
    for _ in $(seq 1 10); do
      sleep 0.1
      if xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '# 0x'; then managing=yes; break; fi
    done
    kill $probe 2>/dev/null; wait $probe 2>/dev/null
    [ $managing = yes ] && break
  done
  "$program/VialdexVersion" >/dev/null 2>&1 &
  vialdex=$!
  trap 'kill $vialdex $window_manager 2>/dev/null || true' EXIT
  read -r screen_width screen_height < <(xwininfo -root | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
  seen="no framed window"
  for _ in $(seq 1 150); do
    sleep 0.2
    client=$(xwininfo -root -tree | awk '!found && /\("VialdexVersion" "VialdexVersion"\)/ && /"Vialdex/ {print $1; found=1}')
    [ -n "$client" ] || continue
    extents=$(xprop -id "$client" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    [ -n "$extents" ] || continue
    read -r left right top bottom <<<"$extents"
    read -r x y width height < <(xwininfo -id "$client" | awk '
      /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
      /^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print x, y, w, h}')
    frame_left=$((x - left)); frame_top=$((y - top))
    frame_width=$((width + left + right)); frame_height=$((height + top + bottom))
    # Twice the offset of the frame's centre from the screen's, to stay in whole pixels.
    dx=$((2 * frame_left + frame_width - screen_width))
    dy=$((2 * frame_top + frame_height - screen_height))
    seen="frame ${frame_width}x${frame_height} at ${frame_left},${frame_top} on a ${screen_width}x${screen_height} screen"
    if [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then
      echo "centred: $seen"
      exit 0
    fi
  done
  echo "not centred: $seen" >&2
  exit 1
fi

source_tree=$(cd "$(dirname "$0")/.." && pwd)
program_folder=${1:-$source_tree/build/program}
if [ ! -x "$program_folder/VialdexVersion" ]; then
  echo "no VialdexVersion in $program_folder: build the program first" >&2
  exit 1
fi

work=$(mktemp -d)
copy=$work/program
mkdir "$copy"
cp -a "$program_folder"/. "$copy"/

# The server picks a free display number itself and writes it out, so that
# other virtual displays started at the same time cannot take the same one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "the virtual display did not start" >&2
  exit 1
fi
DISPLAY=:$(head -n1 "$work/display") timeout 50 "$0" --inside "$copy"
