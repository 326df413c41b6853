#!/usr/bin/env bash
# Builds and runs every test: the native tree, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows tree under Wine, the Windows programs built by a second
# compiler, and the fuzz targets for a bounded time. Names every failing case, prints each tree's
# times, and ends on one line: "N passed, N failed", counting ctest cases (and the build-only
# tree as one).
#
# The trees overlap, so that the machine's cores stay busy. The Windows tree builds first; then
# the other four build at once, and the native, sanitize and fuzz tests run as soon as their tree
# is built. The Windows cases run in two groups (labels in tests/CMakeLists.txt), each case in a
# prefix and display of its own (but for the portable binaries' cases, which share one Wine a
# binary: tests/wine/wine-batch.sh):
#   busy   the cases of generous tolerances, many at a time (each mostly waits on its own Wine),
#          from the moment the Windows tree is built, beside the other builds
#   quiet  last, with nothing else of this command beside them: the cases that need a quiet
#          machine, a few at a time, and the ones that load the whole machine, themselves held
#          to tens of milliseconds, each by itself (the ctest resource keeps them apart)
set -uo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh" || exit 1
. "$root/tests/wine/wine-env.sh"

build=${BOOMCOUNT_BUILD_DIR:-$root/build}
jobs=$(nproc)
# Windows cases at once beside one another: each mostly waits on its own Wine, and at one a core
# the machine stayed half idle. (The simulator's frame-timed cases came late beside the other
# trees' builds and beside thirty busy cases: they run with the quiet ones.)
wine_jobs=${BOOMCOUNT_WINE_JOBS:-$((2 * jobs))}
# Quiet cases still run beside each other, a few at a time: half as many as cores, and at least
# four. Each mostly waits on its countdown, and most take half a minute: at four at a time there
# were four rounds of them, at half the cores of this machine two.
quiet_jobs=$((jobs > 8 ? (jobs + 1) / 2 : 4))
results=$build/test-results
start=$(date +%s)
mkdir -p "$build"
rm -rf "$results"
mkdir -p "$results"

elapsed() { echo "$(($(date +%s) - start)) s"; }
say() { echo "=== [$(elapsed)] $*" >&2; }

# One step's outcome, read back at the end: "PASSED FAILED SECONDS [WHAT FAILED]".
note() { echo "$2 $3 $4 ${5:-}" >"$results/$1"; }

# build_tree NAME [CMAKE ARGS...]: configures and builds one tree under $build/test-NAME; a
# failure counts as one failed case, and a build-only tree's success ($build_counts=1) as one
# passed. $build_jobs, when set, bounds the build's jobs.
build_tree() {
  local name=$1
  shift
  local dir=$build/test-$name from=$SECONDS
  say "$name: configure and build"
  mkdir -p "$dir"
  # Warnings are errors in every tree built here, never in a user's own build.
  if ! cmake -S "$root" -B "$dir" -G Ninja -DBOOMCOUNT_WERROR=ON "$@" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log" >&2
    note "$name.build" 0 1 $((SECONDS - from)) "$name (configure)"
    return 1
  fi
  if ! cmake --build "$dir" -j "${build_jobs:-$jobs}" >"$dir.build.log" 2>&1; then
    tail -n 60 "$dir.build.log" >&2
    note "$name.build" 0 1 $((SECONDS - from)) "$name (build)"
    return 1
  fi
  note "$name.build" "${build_counts:-0}" 0 $((SECONDS - from))
  say "$name: built in $((SECONDS - from)) s"
}

# test_tree NAME STEP PARALLEL [CTEST ARGS...]: one ctest run in a built tree; its cases are
# counted, and every failing one is named. $test_in names a folder of the tree to run it in.
test_tree() {
  local name=$1 step=$2 parallel=$3
  shift 3
  local dir=$build/test-$name log=$build/test-$name.$step.log from=$SECONDS
  say "$name: test ($step)"
  (cd "$dir/${test_in:-.}" && ctest -j "$parallel" --output-on-failure --timeout 600 "$@") >"$log" 2>&1
  # ctest's closing list names each failing case, whatever way it failed.
  {
    grep -E 'tests passed' "$log"
    sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^The following|^[[:space:]]+[0-9]+ - '
  } | sed "s/^/$name ($step): /" >&2
  local total fails
  total=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2/p' "$log" | tail -n1)
  fails=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1/p' "$log" | tail -n1)
  if [[ -z $total ]]; then
    if grep -q '^No tests were found' "$log"; then
      note "$name.$step" 0 0 $((SECONDS - from))
      return
    fi
    tail -n 40 "$log" >&2
    note "$name.$step" 0 1 $((SECONDS - from)) "$name ($step: ctest)"
    return
  fi
  local what=
  ((fails == 0)) || what="$name ($step)"
  note "$name.$step" $((total - fails)) "$fails" $((SECONDS - from)) "$what"
  say "$name: $step done in $((SECONDS - from)) s"
}

# Only the processes started here are waited for or ended, by their ids.
pids=()
# In the temporary folder, as every case's prefix copy is (tests/wine/wine-env.sh).
listing_dir=$(mktemp -d "${TMPDIR:-/tmp}/boomcount-listing.XXXXXX") || exit 1
listing=$listing_dir/prefix
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill -- "$pid" 2>/dev/null || true
  done
  wine_listing_down "$listing"
  rm -rf "$listing_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

native_args=(-DCMAKE_BUILD_TYPE=Debug)
sanitize_args=(-DCMAKE_BUILD_TYPE=Debug -DBOOMCOUNT_SANITIZE=ON -DCMAKE_C_COMPILER=clang
               -DCMAKE_CXX_COMPILER=clang++)
win32_args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
# A second compiler's warnings on the Windows code: built, not run (the GCC tree runs them). The
# GCC tree's options but for debug information, which no one reads here. (Without optimisation
# clang leaves libstdc++'s inline functions out of line, and the link with GCC's libstdc++ fails.)
clang_args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686-clang.cmake"
            -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG")
# Only the fuzz targets (their tests are in the tree's fuzz folder): the unit tests already ran in
# the trees above.
fuzz_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOOMCOUNT_FUZZ=ON -DBOOMCOUNT_TESTS=OFF
           -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# The Windows tree is the longest road: it builds first, alone, with a job for every core. The
# others then build with half as many (they are smaller, and the machine's memory holds them all at
# once) beside the Windows tree's busy cases, and each runs its tests as soon as it is built.
win32_built=0
build_tree win32 "${win32_args[@]}" && win32_built=1
half=$(((jobs + 1) / 2))
(
  build_jobs=$half build_tree native "${native_args[@]}" && test_tree native all "$jobs"
) &
pids+=($!)
(
  build_jobs=$half build_tree sanitize "${sanitize_args[@]}" && test_tree sanitize all "$jobs"
) &
pids+=($!)
(
  build_jobs=$half build_counts=1 build_tree win32-clang "${clang_args[@]}"
) &
pids+=($!)
if [[ -f $root/fuzz/CMakeLists.txt ]]; then
  (
    build_jobs=$half build_tree fuzz "${fuzz_args[@]}" && test_in=fuzz test_tree fuzz fuzz 3 -L fuzz
  ) &
  pids+=($!)
fi

busy=
if ((win32_built)); then
  # Every listing of a Windows binary (when ctest names its cases) shares one booted prefix. They
  # are all done here, once, before two ctest runs share the tree and could each write them.
  wine_listing_up "$listing"
  export BOOMCOUNT_WINE_LISTING=$listing
  say "win32: list the cases"
  (cd "$build/test-win32" && ctest -N) >"$build/test-win32.listing.log" 2>&1
  test_tree win32 busy "$wine_jobs" -LE '^(quiet|heavy)$' &
  busy=$!
fi
[[ -n $busy ]] && pids+=("$busy")
for pid in "${pids[@]}"; do
  wait "$pid"
done
pids=()
if ((win32_built)); then
  # A heavy case beside a busy machine comes in late against its own reference: these run
  # alone, and beside each other only as the resource allows (a heavy one beside none).
  test_tree win32 quiet "$quiet_jobs" -L '^(quiet|heavy)$'
fi
wine_listing_down "$listing"

passed=0
failed=0
broken=()
say "times (s) of each step, side by side as above:"
for file in "$results"/*; do
  read -r p f s what <"$file"
  passed=$((passed + p))
  failed=$((failed + f))
  [[ -n $what ]] && broken+=("$what")
  echo "    $(basename "$file"): $s" >&2
done
say "all done in $(elapsed)"
if ((${#broken[@]})); then
  echo "failing: ${broken[*]}" >&2
fi
echo "$passed passed, $failed failed"
((failed == 0))
