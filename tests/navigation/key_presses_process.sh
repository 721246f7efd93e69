#!/usr/bin/env bash
# One key press runs its command once, in the real program under a real
# window manager. VialdexVersion runs on a copy of the program folder on a
# virtual X display with openbox and gets the keys a user presses (xdotool
# without a target window, so through the X server's keyboard), with the
# focus on the "Chemical Name" option button, on a locked record box and in
# the search box. Every window that opens is counted and answered with keys;
# once Esc has ended the program, the records left are counted in its
# database file.
#   tests/key_presses_process.sh PROGRAM_FOLDER
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/tests/support/process_test.sh"

program_folder=$(realpath "$1")

copy=$work/program
mkdir "$copy"
cp -a "$program_folder"/. "$copy"/
# Records without links, so that the keys 1 and 2 show their message; a
# backup folder, so that Ctrl+B and Ctrl+F reach their question and dialog.
sqlite3 "$copy/Vialdex.mdb" "UPDATE DATA1 SET Link1 = '', Link2 = ''"
records_at_start=$(sqlite3 "$copy/Vialdex.mdb" "SELECT count(*) FROM DATA1")
printf '%s\r\n' "$work/BackupVialdex" >"$copy/sc-folder.txt"
# The desktop's browser: Qt hands a web address to the first xdg-open on the
# PATH, which here only writes the address down. No real browser starts.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
touch "$work/opened"

start_virtual_desktop "$work"
# The window manager's list of windows and its active window, at every
# change. The checks below read them from here, so that waiting costs no
# new process each time.
: >"$work/desktop"
stdbuf -oL xprop -root -spy _NET_CLIENT_LIST _NET_ACTIVE_WINDOW >>"$work/desktop" 2>/dev/null &
extra_pids+=("$!")
PATH="$work/bin:$PATH" "$copy/VialdexVersion" >"$work/program.log" 2>&1 &
pid=$!

# Reads the desktop as last seen: every window framed since the start in
# the order they came (seen), the windows framed now (shown), the active
# one (active); and the addresses handed to the browser (opened).
look() {
  local line id
  local -A known=()
  seen=() shown="" active=""
  while read -r line; do
    case $line in
      _NET_CLIENT_LIST*)
        shown=""
        for id in ${line//,/ }; do
          [[ $id == 0x* ]] || continue
          shown+="$id "
          [ -n "${known[$id]:-}" ] || { known[$id]=1; seen+=("$id"); }
        done
        ;;
      _NET_ACTIVE_WINDOW*) active=${line##* } ;;
    esac
  done <"$work/desktop"
  shown=${shown% }
  mapfile -t opened <"$work/opened"
}
seen_more_than() { look && [ ${#seen[@]} -gt "$1" ]; }
is_active() { look && [ "$active" = "$1" ]; }
is_gone() { look && [[ " $shown " != *" $1 "* ]]; }
main_alone_and_active() { look && [ "$shown" = "$main" ] && [ "$active" = "$main" ]; }
# The main window alone has the keyboard again, or more windows came.
settled() { main_alone_and_active || [ ${#seen[@]} -gt "$1" ]; }
opened_more_than() { look && [ ${#opened[@]} -gt "$1" ]; }
title_of() {
  local name
  name=$(xprop -notype -id "$1" _NET_WM_NAME 2>/dev/null) || return 0
  name=${name#*= \"}
  echo "${name%\"}"
}

# The main window is shown before the database is opened (and its keys
# checked, after the change above).
wait_until 20 seen_more_than 0 || fail "the main window did not come up"
main=${seen[0]}
wait_until 20 main_alone_and_active || fail "the main window did not come up alone"

# A second run of a command shows its window, or opens its address, within
# moments of the first one's end: nothing more may come for a while.
nothing_more_comes() {
  local windows=$1 addresses=$2
  for _ in 1 2 3 4 5 6; do
    pause 0.05
    main_alone_and_active && [ ${#seen[@]} -eq "$windows" ] && [ ${#opened[@]} -eq "$addresses" ] || return 1
  done
}

# The middle of a control, in pixels from the top left corner of the main
# window, menu bar included (the window lays out its controls in twips, 15
# to a pixel at 96 dpi).
declare -A place=(
  [option]="40 35"  # the "Chemical Name" option button
  [locked]="400 96" # the chemical name box, locked in the Normal mode
  [search]="400 63" # the search box
)

# Puts the focus on the control with a click, presses the key, and answers
# each window that it opens with a key, in turn; then checks that exactly
# these windows opened, with these titles, that the main window has the
# keyboard again, and that the browser got as many addresses as the
# caller's addresses_wanted says (none by default).
#   press CONTROL KEY [TITLE ANSWER]...
press() {
  local control=$1 key=$2
  shift 2
  local what="$key on the $control control" started=$EPOCHREALTIME
  look
  local windows=${#seen[@]} addresses=$((${#opened[@]} + ${addresses_wanted:-0}))
  # shellcheck disable=SC2086 # the place is two numbers
  xdotool mousemove --window "$main" ${place[$control]} click 1 key "$key"
  while [ $# -gt 0 ]; do
    local title=$1 answer=$2 window
    shift 2
    wait_until 15 seen_more_than "$windows" || fail "$what: no \"$title\" window opened"
    window=${seen[windows]}
    windows=$((windows + 1))
    [ "$(title_of "$window")" = "$title" ] || fail "$what: \"$(title_of "$window")\" opened, not \"$title\""
    wait_until 10 is_active "$window" || fail "$what: \"$title\" did not get the keyboard"
    xdotool key "$answer"
    wait_until 10 is_gone "$window" || fail "$what: \"$title\" did not close with $answer"
  done
  wait_until 10 settled "$windows" || fail "$what: the main window did not get the keyboard back"
  [ "$addresses" -eq 0 ] || wait_until 10 opened_more_than $((addresses - 1)) || fail "$what: no address opened"
  if ! nothing_more_comes "$windows" "$addresses"; then
    [ ${#seen[@]} -eq "$windows" ] || fail "$what: \"$(title_of "${seen[windows]}")\" opened once more"
    [ ${#opened[@]} -eq "$addresses" ] || fail "$what: ${#opened[@]} addresses opened, not $addresses"
    fail "$what: the main window lost the keyboard"
  fi
  echo "ok: $what ($(((${EPOCHREALTIME//[!0-9]/} - ${started//[!0-9]/}) / 1000)) ms)"
}

deleted=0
for control in option locked search; do
  press "$control" ctrl+d "Delete Current Record" y "Record Delete Message" Return
  deleted=$((deleted + 1))
  press "$control" ctrl+p Print Escape
  press "$control" ctrl+b "Backup and Restart Vialdex" n
  press "$control" ctrl+f "Select Database Backup File" Escape
  press "$control" Right
  press "$control" ctrl+a
  if [ "$control" = search ]; then
    # The digits typed into the search box stay there; with Shift they are
    # the shortcuts.
    press "$control" 1
    press "$control" shift+1 Vialdex Return
    press "$control" shift+2 Vialdex Return
    addresses_wanted=1 press "$control" shift+3
  else
    press "$control" 1 Vialdex Return
    press "$control" 2 Vialdex Return
    addresses_wanted=1 press "$control" 3
  fi
done

# Esc ends the program.
xdotool key Escape
expect_program_ends Esc

records_left=$(sqlite3 "$copy/Vialdex.mdb" "SELECT count(*) FROM DATA1")
[ "$records_left" -eq $((records_at_start - deleted)) ] \
  || fail "$records_left records left of $records_at_start after $deleted deletions"
look
for address in "${opened[@]}"; do
  [[ $address == */search\?* ]] || fail "an address other than a web search was opened: $address"
done
echo "ok: $records_left records left of $records_at_start; ${#opened[@]} web searches opened"
