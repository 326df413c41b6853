#!/bin/sh
# The longer fuzz run: configures build/fuzz (under $BOOMCOUNT_BUILD_DIR when set, as the other
# scripts do) with clang, builds the fuzz targets and runs them side by side for SECONDS each
# (default 600). New inputs grow the working corpus in the build tree; a failing input lands in
# build/fuzz/fuzz/artifacts/<target>/.
set -eu

seconds=${1:-600}
case $seconds in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh"
build=${BOOMCOUNT_BUILD_DIR:-$root/build}/fuzz
targets="fuzz_poll_text fuzz_template_file fuzz_scenario"

cmake -S "$root" -B "$build" -G Ninja -DBOOMCOUNT_FUZZ=ON -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target $targets

pids=""
for target in $targets; do
  work=$build/fuzz/corpus/$target
  artifacts=$build/fuzz/artifacts/$target
  mkdir -p "$work" "$artifacts"
  "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$root/fuzz/dict/$target.dict" -artifact_prefix="$artifacts/" \
    "$work" "$root/fuzz/corpus/$target" >"$build/fuzz/$target.log" 2>&1 &
  pids="$pids $!"
done

# Each run ends by itself after SECONDS; only the runs started here are waited for.
status=0
set -- $targets
for pid in $pids; do
  if wait "$pid"; then
    echo "$1: no failure: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/fuzz/$1.log" | tail -n 1)"
  else
    echo "$1: FAILED, see $build/fuzz/$1.log and $build/fuzz/artifacts/$1/" >&2
    status=1
  fi
  shift
done
exit $status
