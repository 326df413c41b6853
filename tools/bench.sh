#!/usr/bin/env bash
# Runs every benchmark: the countdown's precision and the detection latency under Wine against
# the console simulator, answering at once and in the game's frame loop; what the tool's messages
# cost the console's thread; the window's answers beside a hung or vanishing console; the poll's
# cost and the tool's footprint under Wine; the text path in the Windows build under Wine, and
# natively beside it; the late-tick clock natively.
# Writes the table to bench/RESULTS.md and prints it. About seven minutes; each Wine run has its
# own prefix and display, and ends only what it started.
set -uo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh" || exit 1
build=${BOOMCOUNT_BUILD_DIR:-$root/build}
native=$build/bench-native
win=$build/bench-win32
nowatch=$build/bench-win32-nowatch
pollonly=$build/bench-win32-pollonly
out=${BOOMCOUNT_BENCH_OUT:-$root/bench/RESULTS.md}
# The raw logs stay beside the build trees for a closer look.
work=$build/bench-raw
rm -rf "$work"
began=$SECONDS
# Other programs on the machine blur every timing here: the load is written beside the figures.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

step() { echo "=== $(date +%T) $*" >&2; }

build_tree() {
  local dir=$1 target=$2
  shift 2
  if ! cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBOOMCOUNT_BENCH=ON \
    -DBOOMCOUNT_TESTS=OFF -DBOOMCOUNT_WERROR=ON "$@" >"$dir.configure.log" 2>&1 ||
    ! cmake --build "$dir" --target $target >"$dir.build.log" 2>&1; then
    tail -n 40 "$dir.configure.log" "$dir.build.log" >&2
    exit 1
  fi
}

step "build"
mkdir -p "$build" "$work"
build_tree "$native" "text_path_bench tick_clock_bench"
build_tree "$win" "Boomcount console-sim bench-plain-counter bench-idle-timer bench-min-window
  bench-cpu-load bench-clip-fill bench-measure bench-answer-probe bench-text-path" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
# The same program without the console watch, for what the watch saves and costs; and without
# the watch and the clipboard listener, the poll alone.
build_tree "$nowatch" Boomcount -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_CXX_FLAGS=-DBOOMCOUNT_NO_CONSOLE_WATCH
build_tree "$pollonly" Boomcount -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  "-DCMAKE_CXX_FLAGS=-DBOOMCOUNT_NO_CONSOLE_WATCH -DBOOMCOUNT_NO_CLIPBOARD_LISTENER"
bin=$win/bin
tool=$bin/Boomcount.exe
declare -A builds=([on]=$tool [nowatch]=$nowatch/bin/Boomcount.exe
  [pollonly]=$pollonly/bin/Boomcount.exe)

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

# One simulator run in a fresh prefix and display. Options, then the simulator's own:
#   --tool EXE     the program beside the console, started once the console is up (none: alone)
#   --script FILE  --log FILE  --cost FILE   the simulator's script, event log and cost log
#   --quit MS      the simulator quits after MS
#   --load N       N busy threads beside them for the whole run
#   --probe FILE   bench-answer-probe asks the tool's window from 2 s on; its line goes to FILE
# Without an event log there is no "ready" to wait for: the tool then starts at once, and finds
# the console when it opens.
sim_run() {
  local tool= script= log= cost= quit= load=0 probe=
  while [[ ${1:-} == --* && $1 != -- ]]; do
    case $1 in
      --tool) tool=$2 ;;
      --script) script=$2 ;;
      --log) log=$2 ;;
      --cost) cost=$2 ;;
      --quit) quit=$2 ;;
      --load) load=$2 ;;
      --probe) probe=$2 ;;
      *)
        echo "sim_run: unknown option $1" >&2
        return 2
        ;;
    esac
    shift 2
  done
  [[ ${1:-} == -- ]] && shift
  local args=(--quit-after "$quit")
  [[ -n $script ]] && args+=(--script "Z:$script")
  [[ -n $log ]] && args+=(--log "Z:$log")
  [[ -n $cost ]] && args+=(--cost-log "Z:$cost")
  args+=("$@")
  (
    . "$root/tests/wine/wine-env.sh"
    trap wine_env_down EXIT
    wine_env_up || exit 1
    wine "$bin/console-sim.exe" "${args[@]}" &
    local sim=$! i
    if [[ -n $log ]]; then
      for ((i = 0; i < 400; i++)); do
        grep -q ' ready' "$log" 2>/dev/null && break
        sleep 0.05
      done
    fi
    if ((load > 0)); then
      wine "$bin/bench-cpu-load.exe" "$load" "$quit" &
    fi
    if [[ -n $tool ]]; then
      wine "$tool" &
    fi
    if [[ -n $probe ]]; then
      wine "$bin/bench-answer-probe.exe" --from 2000 --for $((quit - 2000)) | tr -d '\r' >"$probe"
    fi
    wait "$sim"
  ) >/dev/null 2>&1
}

# Six dynamites, two at a time: the second of each pair 12.5 s after the first, the next pair
# 21 s after that. No two of their announcements come within the chat spacing (900 ms) of each
# other, so none shares a line and every one goes out at its own time. (Dynamites 2.3 s apart
# would share their last lines, the later one said early by design.) The odd milliseconds
# spread the prints over the poll's and the frames' phase.
precision_script() {
  local at
  for at in 3017 15541 36563 49089 70031 82577; do
    echo "$at Planted at the Gate $at.\\n"
  done
}
precision_quit_ms=114000

# Plants into stopped slots, two every 12 s at random phases (seeded by run, so every run of the
# benchmark prints at the same times): each is defused 10.6 s after its print, after its first
# announcement, so that the next plant into that slot starts a new countdown. A re-armed slot
# would keep its rhythm and announce up to a second early.
latency_script() {
  local seed=$1 c s at place
  RANDOM=$seed
  for ((c = 0; c < 5; c++)); do
    for s in 0 1; do
      at=$((3000 + c * 12000 + s * 6000 + RANDOM % 800))
      place="Depot $seed-$c$s"
      echo "$at Planted at the $place.\\n"
      echo "$((at + 10600)) Defused at the $place.\\n"
    done
  done
}
latency_quit_ms=71000
latency_runs=3

# Two countdowns that overlap, for the game's cost while the tool announces.
countdowns_script() {
  echo "3000 Planted at the North Gate.\\n"
  echo "8000 Planted at the South Gate.\\n"
}
# A busy console: a line every 20 ms from 5 s to 25 s.
busy_script() {
  local at
  for ((at = 5000; at < 25000; at += 20)); do
    echo "$at ^2Player$((at % 7)): ^7line $at of the busy console\\n"
  done
}
cost_quit_ms=40000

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

mkdir -p "$work/latency" "$work/frames" "$work/precision" "$work/cost" "$work/probe" \
  "$work/poll" "$work/footprint" "$work/text"
for ((k = 0; k < latency_runs; k++)); do
  latency_script "$k" >"$work/latency/script-$k.txt"
done
precision_script >"$work/precision/script.txt"
countdowns_script >"$work/cost/countdowns.txt"
busy_script >"$work/cost/busy.txt"

step "detection latency at once, $latency_runs runs of each build; the window beside a hung" \
  "and a vanishing console (~75 s)"
for ((k = 0; k < latency_runs; k++)); do
  for b in on nowatch pollonly; do
    sim_run --tool "${builds[$b]}" --script "$work/latency/script-$k.txt" \
      --log "$work/latency/$b-$k.log" --quit "$latency_quit_ms" &
  done
done
# A plant at 3 s: its 20-second announcement is due during the first hang, its 10-second one
# during the second, and the reopening console takes both.
echo "3000 Planted at the Side Door.\\n" >"$work/probe/script.txt"
for c in healthy hung reopen; do
  case $c in
    healthy) extra=() ;;
    hung) extra=(--hang 12900:3000 --hang 20000:4000) ;;
    reopen) extra=(--reopen-every 2000:500) ;;
  esac
  sim_run --tool "$tool" --script "$work/probe/script.txt" --log "$work/probe/$c.log" \
    --quit 30000 --probe "$work/probe/$c.txt" -- --frame-ms 8 "${extra[@]}" &
done
wait

step "countdown precision, idle, at once and in frames; poll cost; footprint (~120 s)"
sim_run --tool "$tool" --script "$work/precision/script.txt" --log "$work/precision/tool-idle.log" \
  --quit "$precision_quit_ms" &
sim_run --tool "$bin/bench-plain-counter.exe" --script "$work/precision/script.txt" \
  --log "$work/precision/base-idle.log" --quit "$precision_quit_ms" &
for b in on nowatch; do
  sim_run --tool "${builds[$b]}" --script "$work/precision/script.txt" \
    --log "$work/precision/frames-$b.log" --quit "$precision_quit_ms" -- --frame-ms 8 &
done
poll_cost_run "$tool" 1048576 "$work/poll/tool-1m.txt" &
poll_cost_run "$tool" 16777216 "$work/poll/tool-16m.txt" &
poll_cost_run "${builds[nowatch]}" 1048576 "$work/poll/nowatch-1m.txt" &
poll_cost_run "$bin/bench-idle-timer.exe" 0 "$work/poll/idle.txt" &
footprint_run "$work/footprint/result.txt" &
wait

step "countdown precision, two busy threads beside each (~120 s)"
sim_run --tool "$tool" --script "$work/precision/script.txt" --log "$work/precision/tool-load.log" \
  --quit "$precision_quit_ms" --load 2 &
sim_run --tool "$bin/bench-plain-counter.exe" --script "$work/precision/script.txt" \
  --log "$work/precision/base-load.log" --quit "$precision_quit_ms" --load 2 &
wait

step "detection latency in the frame loop, $latency_runs runs with and without the watch;" \
  "the game's cost (~75 s)"
for ((k = 0; k < latency_runs; k++)); do
  for b in on nowatch; do
    sim_run --tool "${builds[$b]}" --script "$work/latency/script-$k.txt" \
      --log "$work/frames/$b-$k.log" --quit "$latency_quit_ms" -- --frame-ms 8 &
  done
done
# No event log here: the simulator's own logging would count as the tool's cost.
for c in idle countdowns busy; do
  script=()
  [[ $c != idle ]] && script=(--script "$work/cost/$c.txt")
  sim_run "${script[@]}" --cost "$work/cost/none-$c.txt" --quit "$cost_quit_ms" -- --frame-ms 8 &
  for b in on nowatch; do
    sim_run --tool "${builds[$b]}" "${script[@]}" --cost "$work/cost/$b-$c.txt" \
      --quit "$cost_quit_ms" -- --frame-ms 8 &
  done
done
wait

step "text path in the Windows build under Wine, then natively; late-tick clock (~55 s)"
# Nothing else of this run beside it; a prefix of its own, with no display.
BOOMCOUNT_NO_DISPLAY=1 "$root/tests/wine/wine-run.sh" "$bin/bench-text-path.exe" 2>/dev/null |
  tr -d '\r' >"$work/text/text_path_win32.txt"
"$native/bin/tick_clock_bench" >"$work/text/tick_clock.txt"
"$native/bin/text_path_bench" --benchmark_format=json --benchmark_min_time=0.2 \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  >"$work/text/text_path.json" 2>/dev/null

echo "seconds=$((SECONDS - began))" >"$work/run.txt"
echo "load_before=$load_before" >>"$work/run.txt"
echo "load_after=$(cut -d' ' -f1-3 /proc/loadavg)" >>"$work/run.txt"
python3 "$root/bench/report.py" "$work" "$latency_runs" >"$out" || exit 1
cat "$out"
step "done in $((SECONDS - began)) s"
