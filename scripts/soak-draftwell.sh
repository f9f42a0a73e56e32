#!/usr/bin/env bash
# Seeded random input to the sanitized editor on its own X display, across every window it opens
# (the design's frame, the symbol editor's window, the waveform window, the part browser, the
# message window, dialogs, menus): clicks, drags, double and right clicks, keys, the menus'
# accelerators and every menu letter with Alt, for as long as asked, under G_DEBUG=fatal-criticals.
# A run that ends (a GLib critical, a sanitizer report, a crash) is recorded and the editor started
# again on the design as it was last saved; an editor that does not answer the desktop's ping is a
# hang (scripts/soak-lib.sh says how). The figures at the end: minutes, input steps, the windows
# reached, starts, ended runs, reports, hangs, criticals. Not part of the test suite.
#
#   scripts/soak-draftwell.sh [minutes=20] [seed=1] [build folder=build/sanitize]
#
# The reports stay in the run's folder (printed at the start): asan.* files, errors*.txt, the
# steps before each ended run (ended*-steps.txt, from steps.log) and the stacks of hangs.
source "$(dirname "$0")/soak-lib.sh"
soak_name="the editor"
soak_main="^Kelbor Draftworks"
soak_prepare "$@"
editor="$build/bin/draftwell"
[ -x "$editor" ] || { echo "no $editor: build the draftwell target first" >&2; exit 1; }

mkdir -p "$work/design" "$work/backup"
fixtures="$root/editor/designview/tests/fixtures/commands"
cp "$fixtures/c.sch" "$fixtures/cmd.slb" "$work/design/"
settings="$work/home/.config/kelbor/soak.ini"
printf '[Draftworks]\nAUTOSAVE=1\nBACKUP=%s\n' "$work/backup" >"$settings"

soak_start() {
  (cd "$work/design" && exec "$editor" -i "$settings" c.sch 2>"$work/errors$starts.txt") &
  program_pid=$!
}
soak_keys=(ctrl+z ctrl+y ctrl+x ctrl+c ctrl+v Delete ctrl+r ctrl+f ctrl+e ctrl+w ctrl+b ctrl+p ctrl+d ctrl+t
           ctrl+g ctrl+n ctrl+i ctrl+o ctrl+a ctrl+l ctrl+m ctrl+s F1 F2 F3 F10 F12 Escape Escape Escape space
           Return Tab shift+Tab Next Prior Home End Left Right Up Down Delete BackSpace)
# The menu bars of the design's window (File Edit Draw Navigate View Options Analysis Tools Markers
# Window Help) and of the symbol editor's (Graphics Part Packaging too).
soak_letters=(f e d n v o a t m w h g p k)
# The other windows: the symbol editor (File > Edit Library), the waveform window (F12), the part
# browser (Draw > Get New Part), the message window (F10), the analysis setup, the options.
soak_openers=("alt+f l" "F12" "ctrl+g" "F10" "alt+a t" "alt+o Return" "alt+w Return" "alt+f y")
soak_run
