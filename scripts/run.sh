#!/usr/bin/env bash
# Installs what is missing, builds the release program and starts it.
# Usage: scripts/run.sh [FOLDER]   (FOLDER is scanned as soon as the window shows)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh" --no-cross
# Built from the repository's root; the program starts in the caller's folder, so a relative
# FOLDER means what the caller meant.
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target tamsek)
exec "$root/build/release/src/Tamsek.UI/tamsek" "$@"
