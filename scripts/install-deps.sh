#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing KX234 need.
# Usage: install-deps.sh [run|test]
#   run   also the Python bridge, and LibreOffice Calc for the live spreadsheet when no Calc is
#         installed
#   test  also the Python bridge, the window-less Calc when no Calc is installed, and the desktop
#         tools that check the installed tree and make the .deb
# The two Calc flavours conflict: whichever is installed stays, never replaced by the other.
set -euo pipefail
mode="${1:-}"
pkgs=(cmake ninja-build g++ pkg-config
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libqt6sql6-sqlite
      qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n libgl-dev
      libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev xvfb xauth openbox x11-utils fonts-dejavu-core python3 python3-dbfread fonts-liberation poppler-utils)
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
case "$mode" in
  "") ;;
  run)
    pkgs+=(python3-uno)
    if installed libreoffice-calc-nogui && ! installed libreoffice-calc; then
      echo "The window-less Calc (libreoffice-calc-nogui) is installed and stays: the live spreadsheet" \
           "needs the full one, which replaces it (apt-get install libreoffice-calc)." >&2
    elif ! installed libreoffice-calc; then
      pkgs+=(libreoffice-calc)
    fi
    ;;
  test)
    pkgs+=(python3-uno desktop-file-utils shared-mime-info libglib2.0-bin dpkg-dev)
    if ! installed libreoffice-calc && ! installed libreoffice-calc-nogui; then
      pkgs+=(libreoffice-calc-nogui)
    fi
    ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
