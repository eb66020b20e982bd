#!/usr/bin/env bash
# Installs the Debian packages that building and testing Pyx Dudor need, when any is missing; those on
# the last line are the checkers that the installation test runs on the package (lintian,
# appstreamcli, desktop-file-validate, man).
set -euo pipefail
packages=(g++ cmake make qt6-base-dev libqscintilla2-qt6-dev libgl-dev pkg-config libuchardet-dev zlib1g-dev xvfb xdotool clang
  libclang-rt-14-dev lld
  lintian appstream desktop-file-utils man-db)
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
