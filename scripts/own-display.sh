#!/bin/sh
# Runs a command on a virtual screen of its own: an X server (Xvfb) started for it alone, on a
# display number the server chose free (-displayfd), stopped when the command ends. CTest runs each
# on-screen test case through this, so that cases running side by side never share a pointer, a
# keyboard focus or a window, and none finds the pointer where another left it.
# Without Xvfb the command runs on the display it was given (the cases skip themselves without one).
#   own-display.sh <command> [arguments...]
command -v Xvfb >/dev/null 2>&1 || exec "$@"

dir="$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX")" || exec "$@"
mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/number" >"$dir/server.log" 2>&1 &
server=$!
# The server writes its display's number once it takes connections. A server that cannot start
# ends, and the read sees the end of the pipe.
number="$(head -n 1 "$dir/number")"
stop() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
if [ -z "$number" ]; then
  echo "own-display.sh: Xvfb did not start:" >&2
  cat "$dir/server.log" >&2
  stop
  exit 1
fi
trap 'stop; exit 130' INT TERM
DISPLAY=":$number" "$@"
rc=$?
stop
exit $rc
