#!/usr/bin/env bash
# Runs one Windows program under Wine in a private prefix and display, then ends all of it.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]; the exit status is the program's.
# A GoogleTest listing (--gtest_list_tests, which ctest asks for to name the cases) runs no case:
# it gets no display, and its lines lose the CR that Wine's C runtime writes before each LF.
# With BOOMCOUNT_WINE_LISTING set (by tools/test-all.sh) a listing runs in that shared prefix
# (wine_listing_up) instead of a copy of its own.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/wine-env.sh"
trap wine_env_down EXIT
trap 'exit 130' INT TERM
listing=0
for arg in "$@"; do
  [[ $arg == --gtest_list_tests ]] && listing=1
done
if ((listing)) && [[ -n ${BOOMCOUNT_WINE_LISTING:-} ]]; then
  WINEPREFIX=$BOOMCOUNT_WINE_LISTING DISPLAY= wine "$@" | tr -d '\r'
  exit
fi
((listing)) && export BOOMCOUNT_NO_DISPLAY=1
wine_env_up || exit 1
if ((listing)); then
  wine "$@" | tr -d '\r'
else
  wine "$@"
fi
