#!/usr/bin/env bash
# Runs every benchmark, each figure of Boomcount.exe as it ships (reading the console in place)
# beside the same program switched to the clipboard road by its system menu, in the same run:
# under Wine against the console simulator, the detection latency in the game's frame loop and
# with a console answering at once, the countdown's precision, what the tool's messages cost the
# console's thread, whether the clipboard is left alone, the tool's own CPU time with a console
# open and with none, the window's answers beside a hung or vanishing console and the footprint,
# the announcements at a server a round trip away;
# the text path in the Windows build under Wine, and natively beside it; the late-tick clock
# natively. Writes the table to bench/RESULTS.md and prints it. About eight minutes; each Wine
# run has its own prefix and display, and ends only what it started.
set -uo pipefail

# `tools/bench.sh round-trip` runs only the announcements at the server a round trip away and
# prints their table, without writing bench/RESULTS.md.
only=${1:-}
root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh" || exit 1
build=${BOOMCOUNT_BUILD_DIR:-$root/build}
native=$build/bench-native
win=$build/bench-win32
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
    ! cmake --build "$dir" -j8 --target $target >"$dir.build.log" 2>&1; then
    tail -n 40 "$dir.configure.log" "$dir.build.log" >&2
    exit 1
  fi
}

step "build"
mkdir -p "$build" "$work"
if [[ $only == round-trip ]]; then
  build_tree "$win" "Boomcount console-sim" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
else
  build_tree "$native" "text_path_bench tick_clock_bench"
  build_tree "$win" "Boomcount console-sim bench-plain-counter bench-idle-timer bench-min-window
    bench-cpu-load bench-clip-fill bench-measure bench-answer-probe bench-road-switch
    bench-text-path" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
fi
bin=$win/bin
tool=$bin/Boomcount.exe
# The two roads: the program as it starts (in place), and the same program switched to the
# clipboard road by its system menu's item once it has read the console.
roads=(inplace clip)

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

# Waits up to 20 s for a line of KIND in the simulator's event log LOG.
await_log() {
  local log=$1 kind=$2 i
  for ((i = 0; i < 400; i++)); do
    grep -q " $kind " "$log" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Switches the running Boomcount to the clipboard road; its line (when) goes to FILE.
switch_road() {
  local file=$1
  shift
  wine "$bin/bench-road-switch.exe" "$@" | tr -d '\r' >"$file"
}

# One simulator run in a fresh prefix and display. Options, then the simulator's own:
#   --tool EXE     the program beside the console, started once the console is up (none: alone)
#   --road ROAD    inplace (as it starts) or clip: switched to the clipboard road once it has
#                  read the console (with an event log), else 1 s after its window shows; the
#                  switch's time goes to FILE.switch, FILE the event log or the cost log
#   --script FILE  --log FILE  --cost FILE   the simulator's script, event log and cost log
#   --quit MS      the simulator quits after MS
#   --load N       N busy threads beside them for the whole run
#   --probe FILE   bench-answer-probe asks the tool's window from 2 s on; its line goes to FILE
#   --clip FILE    another program puts a text on the clipboard before the tool starts and
#                  says at the end whether it is still there, unchanged: its line goes to FILE
# Without an event log there is no "ready" to wait for: the tool then starts at once, and finds
# the console when it opens (what it holds then is empty: no history to wait out).
sim_run() {
  local tool= road=inplace script= log= cost= quit= load=0 probe= clip=
  while [[ ${1:-} == --* && $1 != -- ]]; do
    case $1 in
      --tool) tool=$2 ;;
      --road) road=$2 ;;
      --script) script=$2 ;;
      --log) log=$2 ;;
      --cost) cost=$2 ;;
      --quit) quit=$2 ;;
      --load) load=$2 ;;
      --probe) probe=$2 ;;
      --clip) clip=$2 ;;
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
    local sim=$! filler=
    [[ -n $log ]] && await_log "$log" ready
    if ((load > 0)); then
      wine "$bin/bench-cpu-load.exe" "$load" "$quit" &
    fi
    if [[ -n $clip ]]; then
      # Held until shortly before the simulator quits, then checked.
      wine "$bin/bench-clip-fill.exe" 64 $((quit - 3000)) | tr -d '\r' >"$clip" &
      filler=$!
      sleep 0.5
    fi
    if [[ -n $tool ]]; then
      wine "$tool" &
      if [[ $road == clip && -n $log ]]; then
        await_log "$log" read && switch_road "$log.switch"
      elif [[ $road == clip ]]; then
        switch_road "${cost:-$log}.switch" --after 1000
      fi
    fi
    if [[ -n $probe ]]; then
      wine "$bin/bench-answer-probe.exe" --from 2000 --for $((quit - 2000)) | tr -d '\r' >"$probe"
    fi
    wait "$sim"
    [[ -n $filler ]] && wait "$filler"
  ) >/dev/null 2>&1
}

# CPU time over 60 s of the program PROGRAM on ROAD (see sim_run), from 4 s after its start or
# after the switch, and of the prefix's wineserver: with no console and a clipboard holding BYTES
# of text, or (CONSOLE=frames) beside a quiet console in the game's frame loop. PROGRAM "none":
# the console alone, for its wineserver's time.
cpu_run() {
  local program=$1 road=$2 bytes=$3 console=$4 result=$5
  (
    . "$root/tests/wine/wine-env.sh"
    trap wine_env_down EXIT
    wine_env_up || exit 1
    local sim= pid= server a=0 b=0 sa sb
    if [[ $console == frames ]]; then
      wine "$bin/console-sim.exe" --quit-after 75000 --frame-ms 8 &
      sim=$!
      sleep 1
    fi
    if ((bytes > 0)); then
      wine "$bin/bench-clip-fill.exe" "$bytes" 75000 &
      sleep 2
    fi
    if [[ $program != none ]]; then
      wine "$program" &
      pid=$!
      [[ $road == clip ]] && switch_road "$result.switch" --after 1000
    fi
    # Start-up is footprint's business, and the switch: count from a settled program.
    sleep 4
    server=$(wineserver_pid)
    [[ -n $pid ]] && a=$(cpu_ticks "$pid")
    sa=$(cpu_ticks "$server")
    sleep 60
    [[ -n $pid ]] && b=$(cpu_ticks "$pid")
    sb=$(cpu_ticks "$server")
    local tck
    tck=$(getconf CLK_TCK)
    echo "cpu_ms=$(((b - a) * 1000 / tck)) server_ms=$(((sb - sa) * 1000 / tck))" >"$result"
    if [[ -n $pid ]]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
    if [[ -n $sim ]]; then
      kill "$sim" 2>/dev/null
      wait "$sim" 2>/dev/null
    fi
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

# The scripts begin at 5 s, so that Boomcount has read the console (its text then is history)
# and, on the clipboard road, a few copies have passed since the switch before the first plant.
# The report leaves out, and counts, any plant printed before that.

# Six dynamites, two at a time: the second of each pair 12.5 s after the first, the next pair
# 21 s after that. No two of their announcements come within the chat spacing (900 ms) of each
# other, so none shares a line and every one goes out at its own time. (Dynamites 2.3 s apart
# would share their last lines, the later one said early by design.) The odd milliseconds
# spread the prints over the reads' and the frames' phase.
precision_script() {
  local at
  for at in 5017 17541 38563 51089 72031 84577; do
    echo "$at Planted at the Gate $at.\\n"
  done
}
precision_quit_ms=116000

# The same six dynamites played as the server's plants, for the round trip's runs: the server
# logs each one's frame.
round_trip_script() {
  local at
  for at in 5017 17541 38563 51089 72031 84577; do
    echo "$at:event plant the Gate $at"
  done
}
# Beside a server a round trip away, each client at 40, 100 and 200 ms with a jitter (a quarter
# of the round trip, at most 20 ms), and at 200 ms with 50 ms, more than the original client can
# tell apart (bench/round_trip.py).
round_trip_runs() {
  local flavour pair rtt jitter
  for flavour in original legacy; do
    for pair in 40:10 100:20 200:20 200:50; do
      rtt=${pair%:*} jitter=${pair#*:}
      sim_run --tool "$tool" --script "$work/round-trip/script.txt" \
        --log "$work/round-trip/$flavour-$rtt-$jitter.log" --quit "$precision_quit_ms" -- \
        --flavour "$flavour" --server --round-trip "$rtt" --jitter "$jitter" --seed "$rtt" &
    done
  done
  wait
}

# Plants into stopped slots, two every 12 s at random phases (seeded by run, so every run of the
# benchmark prints at the same times): each is defused 10.6 s after its print, after its first
# announcement, so that the next plant into that slot starts a new countdown. A re-armed slot
# would keep its rhythm and announce up to a second early.
latency_script() {
  local seed=$1 c s at place
  RANDOM=$seed
  for ((c = 0; c < 5; c++)); do
    for s in 0 1; do
      at=$((5000 + c * 12000 + s * 6000 + RANDOM % 800))
      place="Depot $seed-$c$s"
      echo "$at Planted at the $place.\\n"
      echo "$((at + 10600)) Defused at the $place.\\n"
    done
  done
}
latency_quit_ms=73000
latency_runs=4

# Two countdowns that overlap, for the game's cost while the tool announces.
countdowns_script() {
  echo "5000 Planted at the North Gate.\\n"
  echo "10000 Planted at the South Gate.\\n"
}
# A busy console: a line every 20 ms from 5 s to 25 s.
busy_script() {
  local at
  for ((at = 5000; at < 25000; at += 20)); do
    echo "$at ^2Player$((at % 7)): ^7line $at of the busy console\\n"
  done
}
cost_quit_ms=40000

mkdir -p "$work/latency" "$work/frames" "$work/precision" "$work/cost" "$work/probe" \
  "$work/cpu" "$work/footprint" "$work/text" "$work/round-trip"
round_trip_script >"$work/round-trip/script.txt"
if [[ $only == round-trip ]]; then
  step "announcements at the server, typed ahead by the round trip, both clients (~120 s)"
  round_trip_runs
  python3 "$root/bench/round_trip.py" "$work"
  exit
fi
for ((k = 0; k < latency_runs; k++)); do
  latency_script "$k" >"$work/latency/script-$k.txt"
done
precision_script >"$work/precision/script.txt"
countdowns_script >"$work/cost/countdowns.txt"
busy_script >"$work/cost/busy.txt"

step "detection latency with a console answering at once, $latency_runs runs of each road; the" \
  "window beside a hung and a vanishing console (~80 s)"
for ((k = 0; k < latency_runs; k++)); do
  for r in "${roads[@]}"; do
    sim_run --tool "$tool" --road "$r" --script "$work/latency/script-$k.txt" \
      --log "$work/latency/$r-$k.log" --clip "$work/latency/$r-$k.clip" \
      --quit "$latency_quit_ms" &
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

step "countdown precision, idle, at once and in frames; CPU time with a console and with none;" \
  "footprint (~120 s)"
sim_run --tool "$tool" --script "$work/precision/script.txt" --log "$work/precision/tool-idle.log" \
  --quit "$precision_quit_ms" &
sim_run --tool "$bin/bench-plain-counter.exe" --script "$work/precision/script.txt" \
  --log "$work/precision/base-idle.log" --quit "$precision_quit_ms" &
for r in "${roads[@]}"; do
  sim_run --tool "$tool" --road "$r" --script "$work/precision/script.txt" \
    --log "$work/precision/frames-$r.log" --clip "$work/precision/frames-$r.clip" \
    --quit "$precision_quit_ms" -- --frame-ms 8 &
done
cpu_run none inplace 0 frames "$work/cpu/console-none.txt" &
# Two runs of each road: a tenth of a second is the clock's step, and the roads differ by little.
for r in "${roads[@]}"; do
  for k in 0 1; do
    cpu_run "$tool" "$r" 0 frames "$work/cpu/console-$r-$k.txt" &
  done
done
cpu_run "$bin/bench-idle-timer.exe" inplace 0 none "$work/cpu/idle.txt" &
cpu_run "$tool" inplace 1048576 none "$work/cpu/inplace-1m.txt" &
cpu_run "$tool" clip 1048576 none "$work/cpu/clip-1m.txt" &
cpu_run "$tool" clip 16777216 none "$work/cpu/clip-16m.txt" &
footprint_run "$work/footprint/result.txt" &
wait

step "countdown precision, two busy threads beside each (~120 s)"
sim_run --tool "$tool" --script "$work/precision/script.txt" --log "$work/precision/tool-load.log" \
  --quit "$precision_quit_ms" --load 2 &
sim_run --tool "$bin/bench-plain-counter.exe" --script "$work/precision/script.txt" \
  --log "$work/precision/base-load.log" --quit "$precision_quit_ms" --load 2 &
wait

step "detection latency in the frame loop, $latency_runs runs of each road (~75 s)"
for ((k = 0; k < latency_runs; k++)); do
  for r in "${roads[@]}"; do
    sim_run --tool "$tool" --road "$r" --script "$work/latency/script-$k.txt" \
      --log "$work/frames/$r-$k.log" --clip "$work/frames/$r-$k.clip" \
      --quit "$latency_quit_ms" -- --frame-ms 8 &
  done
done
wait

# In a step of their own: a moment the console's thread loses to another process while it handles
# one of the tool's messages counts as the tool's.
step "the game's cost, quiet, during two countdowns and beside a busy console (~45 s)"
# No event log here: the simulator's own logging would count as the tool's cost.
for c in idle countdowns busy; do
  script=()
  [[ $c != idle ]] && script=(--script "$work/cost/$c.txt")
  sim_run "${script[@]}" --cost "$work/cost/none-$c.txt" --quit "$cost_quit_ms" -- --frame-ms 8 &
  for r in "${roads[@]}"; do
    sim_run --tool "$tool" --road "$r" "${script[@]}" --cost "$work/cost/$r-$c.txt" \
      --quit "$cost_quit_ms" -- --frame-ms 8 &
  done
done
wait

step "announcements at the server, typed ahead by the round trip, both clients (~120 s)"
round_trip_runs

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
