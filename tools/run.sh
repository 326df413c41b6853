#!/usr/bin/env bash
# The main job: plays the example match through the tracker in virtual time and prints every
# command the tool would type into the game console.
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh"
build=${BOOMCOUNT_BUILD_DIR:-$root/build}/run-native
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOOMCOUNT_TESTS=OFF >/dev/null
cmake --build "$build" --target boomcount-replay >/dev/null
"$build/bin/boomcount-replay" "$root/examples/north-gate.scn"
