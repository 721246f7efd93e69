# The start of an import as a user types it, for the process tests of
# Import; sourced after process_test.sh by a script that defines title_is
# and active_title.

# Alt+F, D, I open the open dialog; the file's name is typed and Enter opens
# the mapping window, whose matches Enter takes.
import_by_keys() {
  xdotool key alt+f
  pause 0.3
  xdotool key d
  pause 0.3
  xdotool key i
  wait_until 15 title_is Import || fail "Alt+F, D, I did not open the Import dialog (\"$(active_title)\" is active)"
  pause 0.5
  xdotool type --delay 5 "$1"
  xdotool key Return
  wait_until 15 title_is "Import - Match the Columns" || fail "the mapping window did not open (\"$(active_title)\")"
  xdotool key Return
}
