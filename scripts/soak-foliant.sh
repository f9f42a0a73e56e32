#!/usr/bin/env bash
# Seeded random input to the sanitized workspace manager on its own X display, across every window
# it opens (its frame, its toolbars floating as windows of their own, the workspace dialogs, the
# options, the message window, menus): clicks, drags, double and right clicks, keys, accelerators
# and every menu letter with Alt, for as long as asked, under G_DEBUG=fatal-criticals. The main
# toolbar is dragged off its dock at each start, so that it floats. The tools it starts are
# /bin/true. The figures at the end are those of scripts/soak-draftwell.sh (scripts/soak-lib.sh).
# Not part of the test suite.
#
#   scripts/soak-foliant.sh [minutes=20] [seed=1] [build folder=build/sanitize]
source "$(dirname "$0")/soak-lib.sh"
soak_name="the workspace manager"
soak_main="^Kelbor Workspace Manager"
soak_prepare "$@"
manager="$build/bin/foliant"
[ -x "$manager" ] || { echo "no $manager: build the foliant target first" >&2; exit 1; }

settings="$work/home/Kelbor.ini"
printf '[KELBOR]\nDRAFTWORKSCMD=/bin/true\nKELBORCMD=/bin/true\nTEXTEDITCMD=/bin/true\n' >"$settings"
mkdir -p "$work/workspaces"

soak_start() {
  (cd "$work/workspaces" && exec "$manager" -i "$settings" 2>"$work/errors$starts.txt") &
  program_pid=$!
}
soak_after_start() {
  # The main toolbar's grip, just under the menu bar at the frame's left, dragged to the middle.
  local X=0 Y=0 WINDOW SCREEN WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$frame" 2>/dev/null | grep -E '^(X|Y)=[0-9-]+$')"
  xdotool mousemove $((X + 4)) $((Y + 40)) mousedown 1 mousemove $((X + 200)) $((Y + 200)) \
    mousemove 640 560 mouseup 1
}
soak_keys=(ctrl+x ctrl+c ctrl+v Delete shift+Delete ctrl+Insert shift+Insert F1 shift+F1 F5 F10 ctrl+F12 Escape
           Escape Escape Return Tab shift+Tab Next Prior Home End Left Right Up Down plus minus asterisk space)
# File Edit View Tools Workspace Window Help.
soak_letters=(f e v t w h)
soak_openers=("alt+f n" "alt+f o" "alt+f r" "alt+t o" "F10" "ctrl+F12" "alt+w a" "alt+w c" "alt+e r" "alt+v t")
soak_run
