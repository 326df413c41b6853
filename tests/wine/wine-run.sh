#!/usr/bin/env bash
# Runs one Windows program under Wine in a private prefix and display, then ends all of it.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]; the exit status is the program's.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/wine-env.sh"
trap wine_env_down EXIT
trap 'exit 130' INT TERM
wine_env_up || exit 1
wine "$@"
