#!/usr/bin/env bash
# Installs what is missing, builds Tamsek and runs every test through CTest.
# Also cross-builds the core for Windows and runs its tests under Wine when those tools are there.
# Usage: scripts/test.sh [--no-cross]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/setup.sh "$@"

cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs" --timeout 300

if [[ "${1:-}" != "--no-cross" ]] && command -v x86_64-w64-mingw32-g++-posix >/dev/null \
   && command -v wine >/dev/null; then
  cmake --preset windows
  cmake --build --preset windows -j "$jobs"
  # The tests boot their own Wine prefix in build/windows/wineprefix and stop its server after.
  # A Wine process now and then hangs at its very end on a freshly booted prefix (the program's
  # tests have all passed by then): such a run is stopped after its timeout and repeated.
  ctest --preset windows -j "$jobs" --repeat after-timeout:3
fi
