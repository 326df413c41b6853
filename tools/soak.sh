#!/usr/bin/env bash
# tools/soak.sh [MINUTES] [SEED]: Boomcount under Wine beside the console simulator for MINUTES
# (default 30), with a plant, a defusal or a pause every few seconds. Reports every announcement
# due (worked out by the replay on the same timeline) against what the console executed, the
# timing errors, and Boomcount's working set. Announcements of a print that the console's clear
# wiped before any copy held it are reported apart, not as missing. Exits 0 when all others
# arrived on time, none extra, and the working set did not grow. Not part of the test command.
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh"
minutes=${1:-30}
tree=${BOOMCOUNT_BUILD_DIR:-$root/build}/soak-win32
echo "soak: building the Windows programs in $tree" >&2
# The soak driver lives with the tests (tests/soak), on their support library.
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBOOMCOUNT_TESTS=ON >/dev/null
cmake --build "$tree" --target Boomcount console-sim soak-run >/dev/null

. "$root/tests/wine/wine-env.sh"
trap wine_env_down EXIT
trap 'exit 130' INT TERM
wine_env_up
# Its own prefix: Boomcount writes its default settings file there on first start.
wine "$tree/bin/soak-run.exe" "$minutes" ${2:+"$2"}
