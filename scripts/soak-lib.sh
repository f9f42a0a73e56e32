# The random-input soak shared by scripts/soak-draftwell.sh and scripts/soak-foliant.sh (sourced,
# not run). The calling script sets, before `soak_run`:
#   soak_name       the program's name in the messages ("the editor")
#   soak_main       a pattern of its main window's title (xdotool search --name)
#   soak_start      a function that starts the program in the background (its pid in $program_pid)
#                   with its standard error in "$work/errors$starts.txt"
#   soak_keys       keys and accelerators (xdotool key names)
#   soak_letters    the letters of its menu bars' mnemonics (Alt+letter); every other letter is
#                   sent too, less often, for the dialogs' mnemonics
#   soak_openers    key sequences that open its other windows ("alt+f l", "F12"), one per entry
# and may set soak_after_start, a function run once its main window ($frame) shows, and
# soak_closed_codes, exit codes other than 0 that the program ends with by design when the input
# closes it (counted as closed by the input, not as ended runs).
# and calls `soak_prepare` (the run's folder, the X display, the environment) before writing its
# files into $work.
#
# Each step picks one of the program's mapped windows (its main frame, another frame, a dialog, a
# floating bar, an open menu), gives it the keyboard and sends it a click, a drag, a double or
# right click, a key, an accelerator, an Alt+letter (half of them with the menu it opens walked with
# Down, Right, Return...), or a sequence that opens another window. A run
# that ends by itself with code 0 (the input chose Exit) is started again; one that ends otherwise
# (a GLib critical, a sanitizer report, a crash) is an ended run. Every few steps the program is
# asked whether it still serves its events (scripts/xping.py, the desktop's ping, answered by the
# program and not by the X server): no answer in 20 s is a hang, whose stacks gdb writes into the
# run's folder before the program is ended.
set -uo pipefail

soak_prepare() {
  minutes="${1:-20}"
  seed="${2:-1}"
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  build="${3:-$root/build/sanitize}"
  for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh)" >&2; exit 1; }
  done
  work="$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")"
  echo "soak: $soak_name, seed $seed, $minutes minutes, folder $work"
  mkdir -p "$work/home/.config/kelbor" "$work/runtime" "$work/registry"
  chmod 700 "$work/runtime"

  display=":$((200 + (seed + $$) % 300))"
  while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=":$((${display#:} + 1))"; done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  program_pid=0
  trap 'kill "$program_pid" 2>/dev/null; soak_end_helpers; kill "$xvfb" 2>/dev/null' EXIT
  export DISPLAY="$display"
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.2; done

  export HOME="$work/home" KELBOR_RUNTIME_DIR="$work/runtime" KELBOR_REGISTRY_ROOT="$work/registry" NO_AT_BRIDGE=1
  export KELBOR_UI_BACKEND=wx XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  # A GLib critical ends the program where it happened (counted as an ended run and below); the
  # sanitizer writes the stack of that stop (handle_sigtrap) beside its own reports.
  export ASAN_OPTIONS="log_path=$work/asan:abort_on_error=1:detect_leaks=0:handle_sigtrap=1"
  export UBSAN_OPTIONS="log_path=$work/ubsan:print_stacktrace=1"
  export G_DEBUG=fatal-criticals
  starts=0
}

# What the program started beside it (the bridge, which would outlive it) is ended before the next
# start: the processes whose environment names this run's runtime folder, and no others.
soak_end_helpers() {
  local p
  for p in $(pgrep -u "$(id -u)"); do
    [ "$p" = "$$" ] && continue
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "KELBOR_RUNTIME_DIR=$work/runtime" && kill -KILL "$p"
  done
  true
}

# Waits for the main window; its id in $frame.
soak_wait_main() {
  for _ in $(seq 300); do
    frame="$(xdotool search --onlyvisible --pid "$program_pid" --name "$soak_main" 2>/dev/null | head -1)"
    [ -n "$frame" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

soak_begin() {
  starts=$((starts + 1))
  soak_start
  soak_wait_main || return 1
  if declare -F soak_after_start >/dev/null; then soak_after_start; fi
  return 0
}

# The windows of the program that are on screen now, one id a line.
soak_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null; }

# A random point of window $1 into $x $y (the whole screen when its place is unknown).
soak_point_in() {
  local X=0 Y=0 WIDTH=1280 HEIGHT=1024 WINDOW SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9-]+$')"
  # Only the part of the window on the screen can be clicked: the point is drawn from that part
  # (a window wholly off the screen gives a point at the nearest edge).
  local left=$((X < 0 ? 0 : X)) top=$((Y < 0 ? 0 : Y))
  local right=$((X + WIDTH > 1280 ? 1280 : X + WIDTH)) bottom=$((Y + HEIGHT > 1024 ? 1024 : Y + HEIGHT))
  [ "$left" -lt 1279 ] || left=1278
  [ "$top" -lt 1023 ] || top=1022
  [ "$right" -gt $((left + 2)) ] || right=$((left + 2))
  [ "$bottom" -gt $((top + 2)) ] || bottom=$((top + 2))
  x=$((left + 1 + RANDOM % (right - left - 1))) y=$((top + 1 + RANDOM % (bottom - top - 1)))
}

# No answer: a program on its way out (the input chose Exit, and it writes its settings on a busy
# disk) is given a minute to end by itself. Otherwise it is a hang: the stacks of every thread go
# beside the reports, then the program is ended.
soak_no_answer() {
  for _ in $(seq 60); do
    kill -0 "$program_pid" 2>/dev/null || return 0
    python3 "$root/scripts/xping.py" "$frame" 1 2>/dev/null && return 0
    if [ $? -eq 2 ]; then
      # The main window went (a program that closes it, or makes it again): ask the one now shown.
      sleep 1
      frame="$(xdotool search --onlyvisible --pid "$program_pid" --name "$soak_main" 2>/dev/null | head -1)"
      [ -n "$frame" ] || frame=0
    fi
  done
  hangs=$((hangs + 1))
  echo "step $steps: no answer from $soak_name in 20 s nor in the minute after (hang $hangs)"
  timeout 120 gdb -p "$program_pid" -batch -ex 'thread apply all bt' >"$work/hang$hangs.txt" 2>&1
  kill -KILL "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
}

soak_run() {
  RANDOM="$seed"
  local letters=({a..z}) windows=() target title key opener code last=""
  declare -A titles=() seen=()
  steps=0 ended=0 closed=0 hangs=0 pings=0
  local end=$(($(date +%s) + minutes * 60)) next_ping=0
  soak_begin || { echo "$soak_name did not come up; see $work/errors1.txt" >&2; exit 1; }
  while [ "$(date +%s)" -lt "$end" ]; do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      wait "$program_pid" 2>/dev/null
      code=$?
      if [ "$code" -eq 0 ] || [[ " ${soak_closed_codes:-} " == *" $code "* ]]; then
        closed=$((closed + 1))
        echo "step $steps: $soak_name was closed by the input (exit $code)"
      else
        ended=$((ended + 1))
        echo "step $steps: $soak_name ended, code $code (ended run $ended, errors$starts.txt)"
        tail -n 12 "$work/steps.log" >"$work/ended$ended-steps.txt"
      fi
      soak_end_helpers
      seen=()
      soak_begin || { echo "$soak_name did not come back" >&2; break; }
      continue
    fi
    # The hang check asks the program itself, about every two seconds of input.
    if [ "$(date +%s)" -ge "$next_ping" ]; then
      frame="$(xdotool search --onlyvisible --pid "$program_pid" --name "$soak_main" 2>/dev/null | head -1)"
      if [ -n "$frame" ]; then
        pings=$((pings + 1))
        python3 "$root/scripts/xping.py" "$frame" 20 2>/dev/null
        [ $? -eq 1 ] && { soak_no_answer; continue; }
      fi
      next_ping=$(($(date +%s) + 2))
    fi
    mapfile -t windows < <(soak_windows)
    [ "${#windows[@]}" -gt 0 ] || { sleep 0.1; continue; }
    target="${windows[$((RANDOM % ${#windows[@]}))]}"
    if [ -z "${seen[$target]:-}" ]; then
      title="$(xdotool getwindowname "$target" 2>/dev/null)"
      seen[$target]="${title:-(untitled)}"
    fi
    title="${seen[$target]}"
    titles[$title]=$((${titles[$title]:-0} + 1))
    soak_point_in "$target"
    local action=$((RANDOM % 20)) what
    # Keys go to the window picked, as a user who moves between windows sends them; one in four is
    # sent to it without the keyboard moving there (as another program's input arrives), which met
    # toolkit faults that keys through the focus alone did not.
    local to=()
    if [ "$action" -ge 8 ]; then
      if [ $((RANDOM % 4)) -eq 0 ]; then to=(--window "$target"); else timeout 5 xdotool windowfocus "$target" 2>/dev/null; fi
    fi
    case $action in
      0|1|2) what="click $x,$y"; xdotool mousemove "$x" "$y" click 1 ;;
      3) what="drag $x,$y"
         xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + RANDOM % 120)) $((y + RANDOM % 120)) mouseup 1 ;;
      4) what="double $x,$y"; xdotool mousemove "$x" "$y" click --repeat 2 1 ;;
      5) what="right $x,$y"; xdotool mousemove "$x" "$y" click 3 ;;
      6) what="shift-click $x,$y"; xdotool keydown shift mousemove "$x" "$y" click 1 keyup shift ;;
      7) what="move $x,$y"; xdotool mousemove "$x" "$y" ;;
      8|9|10|11|12) key="${soak_keys[$((RANDOM % ${#soak_keys[@]}))]}"; what="key $key${to[*]:+ (sent)}"; xdotool key "${to[@]}" "$key" ;;
      13|14|15|16) key="alt+${soak_letters[$((RANDOM % ${#soak_letters[@]}))]}"
          # Half the time the menu opened is walked as a user does: down its items, into a submenu,
          # and the item reached chosen or the menu left.
          local walk=() moves=(Down Down Down Right Left Up Return Escape)
          if [ $((RANDOM % 2)) -eq 0 ]; then
            for _ in $(seq $((1 + RANDOM % 5))); do walk+=("${moves[$((RANDOM % ${#moves[@]}))]}"); done
          fi
          what="key $key${walk[*]:+ ${walk[*]}}${to[*]:+ (sent)}"; xdotool key --delay 60 "${to[@]}" "$key" "${walk[@]}" ;;
      17) key="alt+${letters[$((RANDOM % 26))]}"; what="key $key${to[*]:+ (sent)}"; xdotool key "${to[@]}" "$key" ;;
      18) key="${letters[$((RANDOM % 26))]}"; what="key $key${to[*]:+ (sent)}"; xdotool key "${to[@]}" "$key" ;;
      19) opener="${soak_openers[$((RANDOM % ${#soak_openers[@]}))]}"; what="keys $opener"
          # shellcheck disable=SC2086
          xdotool key --delay 150 $opener ;;
    esac
    steps=$((steps + 1))
    printf '%s %d %s [%s%s] %s\n' "$(date +%T)" "$steps" "$target" "$title" \
      "$([ "$target" = "$last" ] && echo '' || echo ', another window')" "$what" >>"$work/steps.log"
    last="$target"
  done
  kill "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  soak_end_helpers
  local found criticals
  found=$(cat "$work"/asan.* "$work"/ubsan.* 2>/dev/null | grep 'ERROR: \|runtime error:' | grep -vc 'Sanitizer: TRAP')
  criticals=$(cat "$work"/errors*.txt 2>/dev/null | grep -c -- '-CRITICAL \*\*')
  echo "windows reached (steps each):"
  for title in "${!titles[@]}"; do printf '  %6d  %s\n' "${titles[$title]}" "$title"; done | sort -rn
  echo "soak: $soak_name, $minutes minutes, $steps steps, $starts starts, $closed closed by the input," \
    "$ended ended runs, $found sanitizer reports, $hangs hangs ($pings pings), $criticals GLib criticals"
  echo "reports: $work"
}
