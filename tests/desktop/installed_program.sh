#!/usr/bin/env bash
# Vialdex installed as a package installs it: `cmake --install` of the build
# into a temporary prefix, the installed program folder made read-only (as
# one that the package manager owns), and the installed launcher started on
# a virtual X display (Xvfb, openbox) with a home folder of its own, driven
# with real key presses (xdotool through XTEST).
#  - The layout: program folder, launcher, desktop entry, icons, AppStream data.
#  - The first start fills the user's data folder with the sample database
#    and pictures and says so once; the second start says nothing.
#  - New + Update stores a record in the data folder's database.
#  - The windows carry the program's icon.
#  - The installed folder is unchanged.
# Run by root, the program is started without the capabilities that
# override file permissions, so that read-only means the same as for a user.
# Only the processes started here are ended.
#   tests/desktop/installed_program.sh BUILD_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"
unset XDG_DATA_HOME

build=$(realpath "$1")
prefix=$work/prefix
home=$work/home
mkdir "$home"
installed=$prefix/lib/vialdex
data=$home/.local/share/Vialdex

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/vialdex lib/vialdex/VialdexVersion lib/vialdex/Update lib/vialdex/Restart \
  lib/vialdex/VialdexVersion.txt lib/vialdex/VialdexVersionHistory.txt lib/vialdex/Vialdex.mdb \
  share/applications/org.vialdex.Vialdex.desktop share/metainfo/org.vialdex.Vialdex.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.vialdex.Vialdex.svg share/icons/hicolor/48x48/apps/org.vialdex.Vialdex.png \
  share/doc/vialdex/copyright share/doc/vialdex/changelog.gz share/man/man1/vialdex.1.gz; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ "$(readlink "$prefix/bin/vialdex")" = ../lib/vialdex/VialdexVersion ] || fail "the launcher does not lead to the program"
pictures=$(find "$installed/Structures" -name '*.gif' | wc -l)
[ "$pictures" -gt 0 ] || fail "no structure pictures installed"
echo "installed: the program folder with $pictures pictures, launcher, desktop entry, icons, AppStream data"

# What the installed folder holds, by content and permissions.
snapshot() { (cd "$installed" && find . -printf '%p %m %s\n' | sort && find . -type f -exec sha256sum {} + | sort); }
sample_records=$(sqlite3 -readonly "$installed/Vialdex.mdb" 'SELECT count(*) FROM DATA1;')
chmod -R a-w "$installed"
before=$(snapshot)

as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner)

start_virtual_desktop "$work"

windows() { xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null || true; }
count() { windows "$1" | grep -c . || true; }
wait_for_count() { # title, count, what was done
  for _ in $(seq 150); do
    [ "$(count "$1")" -eq "$2" ] && return 0
    sleep 0.1
  done
  fail "expected $2 window(s) \"$1\", found $(count "$1") ($3)"
}
click_in() { # window, x, y
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
  sleep 0.3
}

main_title='Vialdex - \(Database Backup Folder Not Defined\)'
start_program() {
  HOME=$home "${as_user[@]}" "$prefix/bin/vialdex" >/dev/null 2>&1 &
  pid=$!
}
# Once the start-up has run to its end: the caption then tells that no
# backup folder is set.
wait_for_main_window() {
  wait_for_count "$main_title" 1 "start-up"
  main=$(windows "$main_title" | head -n 1)
}
end_program() {
  xdotool windowactivate --sync "$main"
  xdotool key Escape
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end with Esc"
  wait "$pid" || true
  pid=
}

# The notice stands over the main window, which is captioned "Vialdex" until
# the start-up has read the backup folder setting.
start_program
wait_for_count Vialdex 2 "the first start tells where the records are kept"
[ -f "$data/Vialdex.mdb" ] || fail "the data folder holds no database"
[ "$(find "$data/Structures" -name '*.gif' | wc -l)" -eq "$pictures" ] || fail "the pictures were not all copied"
xdotool key Return
wait_for_main_window
[ "$(count Vialdex)" -eq 0 ] || fail "a message is still up after the notice"
icon=$(xprop -id "$main" _NET_WM_ICON)
grep -q 'Icon (' <<<"$icon" || fail "the main window carries no icon"
echo "the first start filled the data folder and said so; the window has the program's icon"

xdotool windowactivate --sync "$main"
xdotool key ctrl+n
wait_for_count Vialdex 1 "New Data"
click_in "$main" 300 96 # the Chemical Name box
xdotool type --delay 20 "INSTALLED TEST"
xdotool key ctrl+u
sleep 1
[ "$(count Vialdex)" -eq 1 ] || fail "Update was not quiet" # New Data left the caption "Vialdex"
end_program
[ "$(sqlite3 "$data/Vialdex.mdb" "SELECT count(*) FROM DATA1 WHERE Name = 'INSTALLED TEST';")" = 1 ] ||
  fail "New + Update stored nothing in the data folder"
[ "$(sqlite3 "$data/Vialdex.mdb" 'SELECT count(*) FROM DATA1;')" -eq $((sample_records + 1)) ] ||
  fail "the data folder's database lost records"
echo "New + Update stored the record in the data folder"

start_program
wait_for_main_window
sleep 1
[ "$(count Vialdex)" -eq 0 ] || fail "the second start told the data folder again"
end_program
echo "the second start said nothing"

[ "$(snapshot)" = "$before" ] || fail "the installed program folder changed"
echo "the installed program folder is unchanged"
echo "done"
