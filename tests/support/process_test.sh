# What the process tests share, sourced at their start: the real platform
# (also when the caller asked for offscreen windows), the virtual desktop's
# helpers, a work folder, the pid of the program started, a clean-up that
# ends only what the test started, a failure that says why, and the end of
# the program checked.
#   The test sets pid when it starts the program; more processes of its own
#   go into extra_pids. A log file named in program_log is shown on failure.
export QT_QPA_PLATFORM=xcb

source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/virtual_desktop.sh"

work=$(mktemp -d)
pid=
extra_pids=()
program_log=

cleanup() {
  local process
  for process in "$pid" "${extra_pids[@]}"; do
    if [ -n "$process" ] && kill -0 "$process" 2>/dev/null; then kill "$process" 2>/dev/null || true; fi
  done
  stop_virtual_desktop
  chmod -R u+w "$work" 2>/dev/null || true # a test may have made part of it read-only
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$program_log" ] && [ -f "$program_log" ]; then cat "$program_log" >&2; fi
  exit 1
}

program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# The program ends within ten seconds of what the test did last (named in
# the message), with exit status 0.
expect_program_ends() {
  wait_until 10 program_ended || fail "the program is still running after $1"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
