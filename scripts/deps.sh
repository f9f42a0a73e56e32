#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, when it is missing.
# Runs `apt-get update` once, and only when something has to be installed.
set -euo pipefail

# Installed without the packages Debian only recommends, so whatever the programs and the tests
# call at run time is named here: a fresh machine has nothing more than this list.
packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  # The linker the build uses when it is there: the tests' executables link in far less time.
  lld
  libgtest-dev libgmock-dev
  libcairo2-dev libpango1.0-dev
  libwxgtk3.2-dev
  # The desktop's print dialog and print jobs (GTK's Unix printing), used by the screen layer.
  libgtk-3-dev
  libx11-dev zlib1g-dev
  # The libFuzzer targets of the readers of outside files (a clang build); llvm gives the
  # sanitizers' symbolizer, so that their reports name functions and lines.
  clang llvm
  # The screen: the virtual X server of the tests, the input, clipboard and window-property tools
  # the on-screen tests drive and read it with (xdotool, xclip, xprop from x11-utils), the fonts.
  xvfb xauth fonts-dejavu-core xdotool xclip x11-utils
  # xwd: the tests read the screen to wait until a window has finished drawing.
  x11-apps
  # A plain window manager without a settings daemon: the keys a desktop takes for itself.
  openbox
  # What GTK needs so that it runs quietly (on-screen tests fail on any warning): the SVG loader of
  # its icons, a settings store, the accessibility bus, the file types of its file dialogs.
  librsvg2-common dconf-gsettings-backend at-spi2-core shared-mime-info
  # Opening documents and help in the desktop's own viewer (xdg-open).
  xdg-utils
  # The suite's desktop entries and file types are checked as the desktop would read them.
  desktop-file-utils
  # Checks of the PDF the printing layer writes (pdftotext, pdfinfo).
  poppler-utils
  ngspice
  # A board tool that reads several layout netlist formats: the layout netlists are loaded into it.
  pcb-rnd
  dynamite
  python3-ezdxf
  # The layout check of scripts/test.sh on the lines a change touches (git clang-format).
  clang-format
  # The outside schematic editor the editor's on-screen bench measures itself beside
  # (editor/app/bench/onscreen_bench.py), on the same circuit.
  xschem
  # GNU time: the netlist bench beside it (editor/netlist/bench/outside_netlist_bench.py) reads each
  # process's peak memory through it.
  time
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
