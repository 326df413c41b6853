#!/usr/bin/env bash
# Runs every benchmark: the countdown's precision and the detection latency under Wine against
# the console simulator, the poll's cost and the tool's footprint under Wine, the late-tick clock
# and the text path natively. Writes the table to bench/RESULTS.md and prints it. About six
# minutes; each Wine run has its own prefix and display, and ends only what it started.
set -uo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh" || exit 1
build=${BOOMCOUNT_BUILD_DIR:-$root/build}
native=$build/bench-native
win=$build/bench-win32
nolistener=$build/bench-win32-nolistener
out=${BOOMCOUNT_BENCH_OUT:-$root/bench/RESULTS.md}
# The raw logs stay beside the build trees for a closer look.
work=$build/bench-raw
rm -rf "$work"

step() { echo "=== $*" >&2; }

build_tree() {
  local dir=$1 target=$2
  shift 2
  if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOOMCOUNT_BENCH=ON \
    -DBOOMCOUNT_TESTS=OFF "$@" >"$dir.configure.log" 2>&1 ||
    ! cmake --build "$dir" --target $target >"$dir.build.log" 2>&1; then
    tail -n 40 "$dir.configure.log" "$dir.build.log" >&2
    exit 1
  fi
}

step "build"
mkdir -p "$build" "$work"
build_tree "$native" "text_path_bench tick_clock_bench"
build_tree "$win" "Boomcount console-sim bench-plain-counter bench-idle-timer bench-min-window
  bench-cpu-load bench-clip-fill bench-measure" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
# The same program without its clipboard listener, for the latency it saves.
build_tree "$nolistener" Boomcount -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_CXX_FLAGS=-DBOOMCOUNT_NO_CLIPBOARD_LISTENER
bin=$win/bin

# CPU time (user and system, in clock ticks) of a Linux process, all its threads.
cpu_ticks() {
  local stat
  stat=$(<"/proc/$1/stat") || return 1
  stat=${stat##*) }
  set -- $stat
  echo $((${12} + ${13}))
}

# This prefix's wineserver, which does the timer and message work of its programs.
wineserver_pid() {
  local p
  for p in /proc/[0-9]*; do
    [[ $(cat "$p/comm" 2>/dev/null) == wineserver* ]] || continue
    if tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "${p#/proc/}"
      return 0
    fi
  done
  return 1
}

# One simulator run in a fresh prefix: the console with SCRIPT, logged to LOG, and the tool
# started once the console is up; LOAD busy threads beside them when asked.
countdown_run() {
  local tool=$1 script=$2 log=$3 quit_ms=$4 load=${5:-0}
  (
    . "$root/tests/wine/wine-env.sh"
    trap wine_env_down EXIT
    wine_env_up || exit 1
    wine "$bin/console-sim.exe" --script "Z:$script" --log "Z:$log" --quit-after "$quit_ms" &
    local sim=$! i
    for ((i = 0; i < 400; i++)); do
      grep -q ' ready' "$log" 2>/dev/null && break
      sleep 0.05
    done
    if ((load > 0)); then
      wine "$bin/bench-cpu-load.exe" "$load" "$quit_ms" &
    fi
    wine "$tool" &
    wait "$sim"
  ) >/dev/null 2>&1
}

# Dynamites two at a time: three pairs, the second of each pair planted 2.3 s after the first.
precision_script() {
  local p
  for p in 0 1 2; do
    echo "$((3000 + p * 32037)) Planted at the Gate A$p.\\n"
    echo "$((5300 + p * 32037)) Planted at the Gate B$p.\\n"
  done
}
precision_quit_ms=101000

# Six plants, each into a stopped slot: a re-armed slot would keep its rhythm and announce up
# to a second early. A pause after each first announcement stops the countdown again. The
# offsets spread the prints over the poll's phase.
latency_script() {
  local k=$1 i at
  for i in 0 1 2 3 4 5; do
    at=$((3000 + i * 11000 + k * 13 + i * 29))
    echo "$at Planted at the Depot $k-$i.\\n"
    echo "$((at + 10600)) *** INFO: Match is PAUSED! \\n"
  done
}
latency_quit_ms=71000
latency_runs=6

# CPU time over 60 s of PROGRAM with a clipboard holding BYTES of text, and no console.
poll_cost_run() {
  local program=$1 bytes=$2 result=$3
  (
    . "$root/tests/wine/wine-env.sh"
    trap wine_env_down EXIT
    wine_env_up || exit 1
    if ((bytes > 0)); then
      wine "$bin/bench-clip-fill.exe" "$bytes" 75000 &
      sleep 2
    fi
    wine "$program" &
    local pid=$! server a b sa sb
    # Start-up is footprint's business: count from a settled program.
    sleep 4
    server=$(wineserver_pid)
    a=$(cpu_ticks "$pid")
    sa=$(cpu_ticks "$server")
    sleep 60
    b=$(cpu_ticks "$pid")
    sb=$(cpu_ticks "$server")
    echo "cpu_ms=$(((b - a) * 1000 / $(getconf CLK_TCK))) server_ms=$(((sb - sa) * 1000 / $(getconf CLK_TCK)))" >"$result"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  ) >/dev/null 2>&1
}

# Start-up time to a visible window (five alternating starts each) and peak working set.
footprint_run() {
  local result=$1
  (
    . "$root/tests/wine/wine-env.sh"
    trap wine_env_down EXIT
    wine_env_up || exit 1
    local i name exe pid
    for i in 1 2 3 4 5 6; do
      for name in tool min; do
        exe=$bin/Boomcount.exe
        [[ $name == min ]] && exe=$bin/bench-min-window.exe
        # The first pair only warms the prefix.
        line=$(wine "$bin/bench-measure.exe" --window --for 1000 "$exe" | tr -d '\r')
        ((i > 1)) && echo "start $name ${line#window_ms=}" >>"$result"
      done
    done
    for name in tool min; do
      exe=$bin/Boomcount.exe
      [[ $name == min ]] && exe=$bin/bench-min-window.exe
      wine "$exe" &
      pid=$!
      sleep 4
      echo "ws $name $(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")" >>"$result"
      echo "size $name $(stat -c %s "$exe")" >>"$result"
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    done
  ) >/dev/null 2>&1
}

mkdir -p "$work/latency" "$work/precision" "$work/poll" "$work/footprint" "$work/text"

step "detection latency: $latency_runs runs each with and without the clipboard listener (~75 s)"
for ((k = 0; k < latency_runs; k++)); do
  latency_script "$k" >"$work/latency/script-$k.txt"
  countdown_run "$bin/Boomcount.exe" "$work/latency/script-$k.txt" "$work/latency/on-$k.log" \
    "$latency_quit_ms" &
  countdown_run "$nolistener/bin/Boomcount.exe" "$work/latency/script-$k.txt" \
    "$work/latency/off-$k.log" "$latency_quit_ms" &
done
wait

precision_script >"$work/precision/script.txt"
step "countdown precision, idle; poll cost; footprint (~105 s)"
countdown_run "$bin/Boomcount.exe" "$work/precision/script.txt" "$work/precision/tool-idle.log" \
  "$precision_quit_ms" &
countdown_run "$bin/bench-plain-counter.exe" "$work/precision/script.txt" \
  "$work/precision/base-idle.log" "$precision_quit_ms" &
poll_cost_run "$bin/Boomcount.exe" 1048576 "$work/poll/tool-1m.txt" &
poll_cost_run "$bin/Boomcount.exe" 16777216 "$work/poll/tool-16m.txt" &
poll_cost_run "$bin/bench-idle-timer.exe" 0 "$work/poll/idle.txt" &
footprint_run "$work/footprint/result.txt" &
wait

step "countdown precision, two busy threads beside each (~105 s)"
countdown_run "$bin/Boomcount.exe" "$work/precision/script.txt" "$work/precision/tool-load.log" \
  "$precision_quit_ms" 2 &
countdown_run "$bin/bench-plain-counter.exe" "$work/precision/script.txt" \
  "$work/precision/base-load.log" "$precision_quit_ms" 2 &
wait

step "late-tick clock and text path, natively (~40 s)"
"$native/bin/tick_clock_bench" >"$work/text/tick_clock.txt"
"$native/bin/text_path_bench" --benchmark_format=json --benchmark_min_time=0.2 \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  >"$work/text/text_path.json" 2>/dev/null

python3 "$root/bench/report.py" "$work" "$latency_runs" >"$out" || exit 1
cat "$out"
