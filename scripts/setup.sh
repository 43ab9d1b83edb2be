#!/usr/bin/env bash
# Installs, from Debian's packages, exactly what building and testing Tamsek needs and is missing.
# Safe to run again: packages already present are left alone.
# Usage: scripts/setup.sh [--no-cross]   (--no-cross skips the Windows cross build and Wine)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev qcoro-qt6-dev nlohmann-json3-dev
  libgl-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  fonts-inter
  xvfb xauth libxcb1-dev
  libglib2.0-bin
)
cross_packages=(g++-mingw-w64-x86-64-posix wine64 wine)

if [[ "${1:-}" != "--no-cross" ]]; then
  packages+=("${cross_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: everything is installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
