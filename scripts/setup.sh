#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks and configures the build folder build/.
# scripts/run.sh then builds the programs, scripts/test.sh the programs and every test.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake qt6-base-dev libxcb1-dev fonts-ipafont-mincho fonts-ipafont-gothic
          xvfb xauth xdotool poppler-utils libgtest-dev
          # the readme.txt buttons and the drug-name file's editor open files through xdg-open
          xdg-utils
          # printing through a real CUPS scheduler, end to end
          libcups2-dev cups-daemon cups-client
          # typing through a real input method, end to end, and its set-up (docs/SETUP.md)
          fcitx5 fcitx5-anthy fcitx5-frontend-qt6 fcitx5-config-qt im-config dbus-daemon dbus-bin xclip
          # a window manager on the test display: modal forms must stay above the windows they block;
          # another program on it (xev) that the user types into while ours works
          openbox x11-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
