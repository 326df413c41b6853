#!/usr/bin/env bash
# The main job: Boomcount under Wine beside the console simulator, which plays a short match (two
# dynamites, one of them defused). Uses the X display when there is one, else a virtual one. At
# the end prints the commands the console executed and saves a screenshot.
#   BOOMCOUNT_DPI   the screen's DPI (default 96; 144 is Windows' 150 %, 192 its 200 %): the
#                   virtual screen, Wine's desktop and the screenshots grow with it, and their
#                   files are named for it (demo-192dpi.png)
set -euo pipefail

dpi=${BOOMCOUNT_DPI:-96}
if [[ ! $dpi =~ ^[0-9]+$ ]] || ((dpi < 96 || dpi > 480)); then
  echo "run: BOOMCOUNT_DPI must be a whole number from 96 to 480" >&2
  exit 2
fi
# Pixels at 96 DPI at the screen's DPI, rounded as Windows' MulDiv rounds.
px() { echo $((($1 * dpi + 48) / 96)); }
suffix=
((dpi == 96)) || suffix=-${dpi}dpi

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh"
build=${BOOMCOUNT_BUILD_DIR:-$root/build}
tree=$build/run-win32
out=$build/run
mkdir -p "$out"
echo "run: building the Windows programs in $tree" >&2
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBOOMCOUNT_TESTS=OFF >/dev/null
cmake --build "$tree" --target Boomcount console-sim >/dev/null

if [[ -n ${DISPLAY:-} ]]; then
  export BOOMCOUNT_USE_DISPLAY=1
fi
export BOOMCOUNT_SCREEN=$(px 1280)x$(px 800)
. "$root/tests/wine/wine-env.sh"
trap wine_env_down EXIT
trap 'exit 130' INT TERM
wine_env_up
if ((dpi != 96)); then
  # Wine takes the screen's DPI from this setting when a program starts; the prefix is this run's.
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi

# What the game prints during the demonstration, in milliseconds after the console opened.
cat >"$out/demo.script" <<'SCRIPT'
1500 ^7Server: ^3Allies^7 have 20 minutes to escape.\n
2500 Planted at the North Gate.\n
6000 Planted at the Side Entrance.\n
9000 ^1Axis^7 player: ^2defuse it!\n
14000 Defused at the Side Entrance.\n
SCRIPT
log=$out/console.log
rm -f "$log"
# Wine's own desktop window draws title bars and frames without a window manager.
desktop=/desktop=Boomcount,$(px 1280)x$(px 720)
echo "run: at $dpi DPI, Boomcount starts, then the console opens; the match lasts about 35 s" >&2
# Boomcount first: what a console holds when Boomcount first reads it is history, so the game's
# lines of the match must come after that.
wine explorer "$desktop" "$tree/bin/Boomcount.exe" &
sleep 3
wine explorer "$desktop" "$tree/bin/console-sim.exe" --show "$(px 660):$(px 20)" \
  --script "$out/demo.script" --log "$(winepath -w "$log")" --quit-after 36000 &
for ((i = 0; i < 200; i++)); do
  grep -q ' ready' "$log" 2>/dev/null && break
  sleep 0.1
done

# The last announcement comes about 32 s after the console opened, and the countdown ends a second
# after the explosion, so that the window's status line is back on the console before it quits.
sleep 34.5
import -window root -crop "$(px 1280)x$(px 720)+0+0" "$out/demo$suffix.png"
convert "$out/demo$suffix.png" -crop "$(px 256)x$(px 368)+$(px 379)+$(px 186)" +repage \
  "$out/boomcount$suffix.png"
# Wine's desktop lives on while Boomcount does, so wait for the console's own end, not for the
# process that started it; leaving ends Boomcount and everything else in this private prefix.
for ((i = 0; i < 100; i++)); do
  grep -q ' close' "$log" && break
  sleep 0.1
done

echo "Commands the console executed (milliseconds after it opened):"
awk '$2 == "ready" { t0 = $1 } $2 == "exec" { $2 = ""; printf "%6d %s\n", $1 - t0, substr($0, length($1) + 3) }' "$log"
echo "Screenshot: $out/demo$suffix.png"
