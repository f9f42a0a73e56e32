#!/usr/bin/env bash
# Seeded random input to the sanitized editor on its own X display: clicks, drags, double and
# right clicks, keys and the menus' accelerators on a small design, for as long as asked. A run
# that ends (a sanitizer report, a crash) is recorded and the editor started again on the design
# as it was last saved; a window that stops answering is a hang. The figures at the end: minutes,
# input steps, starts, reports, hangs. Not part of the test suite.
#
#   scripts/soak-draftwell.sh [minutes=20] [seed=1] [build folder=build/sanitize]
#
# The reports stay in the run's folder (printed at the start): asan.* files and errors*.txt.
set -uo pipefail
minutes="${1:-20}"
seed="${2:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${3:-$root/build/sanitize}"
program="$build/bin/draftwell"
[ -x "$program" ] || { echo "no $program: build the draftwell target first" >&2; exit 1; }
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh)" >&2; exit 1; }; done

work="$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")"
echo "soak: seed $seed, $minutes minutes, folder $work"
mkdir -p "$work/home/.config/kelbor" "$work/runtime" "$work/registry" "$work/design" "$work/backup"
chmod 700 "$work/runtime"
fixtures="$root/editor/designview/tests/fixtures/commands"
cp "$fixtures/c.sch" "$fixtures/cmd.slb" "$work/design/"
settings="$work/home/.config/kelbor/soak.ini"
printf '[Draftworks]\nAUTOSAVE=1\nBACKUP=%s\n' "$work/backup" >"$settings"

display=":$((200 + seed % 50))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$editor" 2>/dev/null; kill "$xvfb" 2>/dev/null' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.2; done

export HOME="$work/home" KELBOR_RUNTIME_DIR="$work/runtime" KELBOR_REGISTRY_ROOT="$work/registry" NO_AT_BRIDGE=1
# A GLib critical ends the editor where it happened (counted as an ended run and below); the
# sanitizer writes the stack of that stop (handle_sigtrap) beside its own reports.
export ASAN_OPTIONS="log_path=$work/asan:abort_on_error=1:detect_leaks=0:handle_sigtrap=1" UBSAN_OPTIONS="log_path=$work/ubsan:print_stacktrace=1"
export G_DEBUG=fatal-criticals
editor=0
starts=0
start_editor() {
  starts=$((starts + 1))
  (cd "$work/design" && exec "$program" -i "$settings" c.sch 2>"$work/errors$starts.txt") &
  editor=$!
  for _ in $(seq 150); do
    frame="$(xdotool search --onlyvisible --name 'Draftworks' 2>/dev/null | head -1)"
    [ -n "$frame" ] && return 0
    kill -0 "$editor" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

RANDOM="$seed"
keys=(ctrl+z ctrl+y ctrl+x ctrl+c ctrl+v Delete ctrl+r ctrl+f ctrl+w ctrl+b ctrl+p ctrl+d ctrl+e F2 F3
      Escape Escape Escape ctrl+s space ctrl+n ctrl+i ctrl+o Return Tab Next Prior Left Right Up Down
      alt+e alt+d alt+n alt+v Return Escape)
steps=0 reports=0 hangs=0
end=$(( $(date +%s) + minutes * 60 ))
start_editor || { echo "the editor did not come up; see $work/errors1.txt" >&2; exit 1; }
while [ "$(date +%s)" -lt "$end" ]; do
  if ! kill -0 "$editor" 2>/dev/null; then
    wait "$editor" 2>/dev/null
    reports=$((reports + 1))
    echo "step $steps: the editor ended (report $reports)"
    start_editor || { echo "the editor did not come back" >&2; break; }
    continue
  fi
  # A window that does not answer a request of the X server's own within 20 s is a hang.
  if ! timeout 20 xdotool getwindowname "$frame" >/dev/null 2>&1; then
    hangs=$((hangs + 1))
    echo "step $steps: no answer (hang $hangs)"
    kill -ABRT "$editor" 2>/dev/null
    continue
  fi
  x=$((20 + RANDOM % 1200)) y=$((60 + RANDOM % 900))
  case $((RANDOM % 10)) in
    0|1|2) xdotool mousemove "$x" "$y" click 1 ;;
    3) xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + RANDOM % 80)) $((y + RANDOM % 80)) mouseup 1 ;;
    4) xdotool mousemove "$x" "$y" click --repeat 2 1 ;;
    5) xdotool mousemove "$x" "$y" click 3 ;;
    6) xdotool keydown shift mousemove "$x" "$y" click 1 keyup shift ;;
    *) xdotool key "${keys[$((RANDOM % ${#keys[@]}))]}" ;;
  esac
  steps=$((steps + 1))
done
kill "$editor" 2>/dev/null
wait "$editor" 2>/dev/null
found=$(cat "$work"/asan.* "$work"/ubsan.* 2>/dev/null | grep 'ERROR: \|runtime error:' | grep -vc 'Sanitizer: TRAP')
criticals=$(cat "$work"/errors*.txt 2>/dev/null | grep -c -- '-CRITICAL \*\*')
echo "soak: $minutes minutes, $steps steps, $starts starts, $reports ended runs, $found sanitizer reports, $hangs hangs, $criticals GLib criticals"
echo "reports: $work"
