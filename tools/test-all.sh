#!/usr/bin/env bash
# Builds and runs every test: the native tree, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows tree under Wine, and the fuzz targets for a bounded
# time. Ends on one line: "N passed, N failed".
set -uo pipefail

root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
"$root/tools/setup.sh" || exit 1

build=${BOOMCOUNT_BUILD_DIR:-$root/build}
jobs=$(nproc)
passed=0
failed=0
broken=()

# One tree: configure, build, ctest (with the extra ctest arguments in $ctest_args); its counts
# are added to the totals.
ctest_args=()
run_tree() {
  local name=$1 parallel=$2
  shift 2
  local dir=$build/test-$name
  echo "=== $name: configure and build" >&2
  mkdir -p "$dir"
  # Warnings are errors in every tree built here, never in a user's own build.
  if ! cmake -S "$root" -B "$dir" -G Ninja -DBOOMCOUNT_WERROR=ON "$@" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log" >&2
    broken+=("$name (configure)")
    failed=$((failed + 1))
    return
  fi
  if ! cmake --build "$dir" -j "$jobs" >"$dir.build.log" 2>&1; then
    tail -n 60 "$dir.build.log" >&2
    broken+=("$name (build)")
    failed=$((failed + 1))
    return
  fi
  if [[ -n ${build_only:-} ]]; then
    passed=$((passed + 1))
    return
  fi
  echo "=== $name: test" >&2
  local log=$dir.ctest.log
  (cd "$dir" && ctest -j "$parallel" --output-on-failure --timeout 600 "${ctest_args[@]}") >"$log" 2>&1
  grep -E 'tests passed|The following tests FAILED|\(Failed\)|\*\*\*Timeout|\*\*\*Exception' "$log" >&2 || true
  local total fails
  total=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2/p' "$log" | tail -n1)
  fails=$(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1/p' "$log" | tail -n1)
  if [[ -z $total ]]; then
    tail -n 40 "$log" >&2
    broken+=("$name (ctest)")
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + total - fails))
  failed=$((failed + fails))
  ((fails == 0)) || broken+=("$name")
}

mkdir -p "$build"
run_tree native "$jobs" -DCMAKE_BUILD_TYPE=Debug
run_tree sanitize "$jobs" -DCMAKE_BUILD_TYPE=Debug -DBOOMCOUNT_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# Wine tests keep time against a console simulator: a few at a time keeps a loaded machine honest.
run_tree win32 4 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A second compiler's warnings on the Windows code: built, not run (the GCC tree above runs them).
build_only=1 run_tree win32-clang 1 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686-clang.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [[ -f $root/fuzz/CMakeLists.txt ]]; then
  # The unit tests in this tree already ran above; only the fuzz targets run here.
  ctest_args=(-L fuzz)
  run_tree fuzz 3 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOOMCOUNT_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi

if ((${#broken[@]})); then
  echo "failing: ${broken[*]}" >&2
fi
echo "$passed passed, $failed failed"
((failed == 0))
