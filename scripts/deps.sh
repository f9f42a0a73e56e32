#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, when it is missing.
# Runs `apt-get update` once, and only when something has to be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  libgtest-dev libgmock-dev
  libcairo2-dev libpango1.0-dev
  libwxgtk3.2-dev
  libx11-dev zlib1g-dev
  xvfb xauth fonts-dejavu-core xdotool xclip
  desktop-file-utils shared-mime-info
  poppler-utils
  ngspice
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
