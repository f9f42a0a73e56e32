#!/usr/bin/env bash
# Seeded random input to one of the smaller window programs (the message viewer, the library
# utility, the checkpoint dialogs, the application bridge) on its own X display, across every window
# it opens, under G_DEBUG=fatal-criticals: clicks, drags, keys, accelerators and every menu letter
# with Alt. The tools they start are /bin/true. The figures at the end are those of
# scripts/soak-draftwell.sh (scripts/soak-lib.sh). Not part of the test suite.
#
#   scripts/soak-small.sh heraldo|glyphkeep|markstone|liaisor [minutes=20] [seed=1] [build folder=build/sanitize]
source "$(dirname "$0")/soak-lib.sh"
program="${1:-}"
shift || true
soak_letters=(f e v h w o t a c d l p r s x)
soak_keys=(ctrl+x ctrl+c ctrl+v Delete F1 F5 Escape Escape Return Tab shift+Tab Next Prior Home End Left Right
           Up Down space plus minus ctrl+a ctrl+o ctrl+s)
case "$program" in
  heraldo)
    soak_name="the message viewer"
    soak_main="^Message Viewer"
    soak_openers=("alt+f o" "alt+f" "alt+v" "alt+h a" "F1" "alt+e")
    soak_start() {
      (cd "$work/d" && exec "$build/bin/heraldo" -i "$work/home/heraldo.ini" "$work/d/list.mvl" \
        2>"$work/errors$starts.txt") &
      program_pid=$!
    } ;;
  glyphkeep)
    soak_name="the library utility"
    soak_main="^Library Expand/Compress"
    # Closed after a library failed in the session (random input picks broken ones), it ends with 1.
    soak_closed_codes="1"
    soak_openers=("alt+b" "alt+o" "F1" "alt+e" "alt+c")
    soak_start() {
      (cd "$work/d" && exec "$build/bin/glyphkeep" 2>"$work/errors$starts.txt") &
      program_pid=$!
    } ;;
  markstone)
    soak_name="the checkpoint dialogs"
    soak_main="^Checkpoints"
    soak_openers=("alt+j" "alt+n" "alt+d" "alt+r" "F1" "alt+o")
    soak_start() {
      (cd "$work/d" && exec "$build/bin/markstonehost" --design "$work/d/hrcblk.sch" --log "$work/mlog.txt" \
        --texteditor /bin/true 2>"$work/errors$starts.txt") &
      program_pid=$!
    } ;;
  liaisor)
    # The bridge is started by the workspace manager (Ctrl+F12 shows it); the input goes to the
    # bridge's own windows.
    soak_name="the application bridge"
    soak_main="^Application Bridge"
    soak_openers=("alt+f" "alt+h a" "F1" "alt+v" "alt+o")
    soak_start() {
      (cd "$work/d" && exec "$build/bin/foliant" -i "$work/home/Kelbor.ini" 2>"$work/errors$starts.txt") &
      local manager=$! frame="" bridge=""
      for _ in $(seq 300); do
        frame=$(xdotool search --all --onlyvisible --pid "$manager" --name "^Kelbor Workspace Manager" 2>/dev/null | head -1)
        [ -n "$frame" ] && break
        sleep 0.2
      done
      for _ in $(seq 50); do
        xdotool windowfocus "$frame" 2>/dev/null
        xdotool key ctrl+F12
        for _ in $(seq 10); do
          bridge=$(xdotool search --onlyvisible --name "^Application Bridge$" 2>/dev/null | head -1)
          [ -n "$bridge" ] && break 2
          sleep 0.1
        done
      done
      program_pid=$(xdotool getwindowpid "$bridge" 2>/dev/null || echo 0)
    } ;;
  *)
    echo "usage: scripts/soak-small.sh heraldo|glyphkeep|markstone|liaisor [minutes] [seed] [build folder]" >&2
    exit 2 ;;
esac
soak_prepare "$@"
for binary in heraldo glyphkeep markstonehost foliant liaisor; do
  [ -x "$build/bin/$binary" ] || { echo "no $build/bin/$binary: build the programs first" >&2; exit 1; }
done
mkdir -p "$work/d"
cp "$root/editor/app/tests/fixtures/hier/"* "$work/d/"
cp "$root/editor/symbols/wizards/tests/fixtures/small.lib" "$root/editor/app/tests/fixtures/sim/opamp.lib" "$work/d/"
printf 'a.sch 1 1 0 message one\nb.sch 2 2 1 message two\n' >"$work/d/list.mvl"
printf '[KELBOR]\nDRAFTWORKSCMD=/bin/true\nKELBORCMD=/bin/true\nTEXTEDITCMD=/bin/true\n' >"$work/home/Kelbor.ini"
soak_run
