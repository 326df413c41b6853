#!/usr/bin/env bash
# ctest's command for one case of a Windows test binary whose cases share nothing a case could
# leave behind for the next (no window, clipboard, file or program of the system): all its cases
# run in one Wine instead of one Wine each, which costs a second and a half a case.
# Usage: wine-batch.sh DIR PROGRAM.exe ARGS...   (ARGS as ctest gives them: one --gtest_filter)
#
# The first of a ctest run's entries for the binary runs all of the binary's cases once, under
# wine-run.sh, and keeps its output in DIR; each entry then prints its own case's part of that
# output and passes, fails or is skipped as its case did. A case the run did not finish (the
# binary ended inside it) fails with the rest of the output; one it never reached runs alone.
# BOOMCOUNT_WINE_ALONE=1 runs each case alone, as wine-run.sh does, and so does a listing.
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
dir=$1
shift
exe=$1
name=
for arg in "${@:2}"; do
  case $arg in
    --gtest_list_tests) exec "$here/wine-run.sh" "$@" ;;
    --gtest_filter=*) name=${arg#--gtest_filter=} ;;
  esac
done
# A pattern rather than one case's name is not ctest's, and is run as asked.
if [[ -z $name || $name == *[*?:]* || ${BOOMCOUNT_WINE_ALONE:-0} == 1 ]]; then
  exec "$here/wine-run.sh" "$@"
fi

# One run of the binary serves one ctest run (its process, known by id and start time), this
# build of the binary, and the locale the entry asks for.
stem=$(basename "$exe" .exe)${LC_ALL:+.$LC_ALL}
run_dir=$dir/$stem
started=$(sed 's/.*) //' "/proc/$PPID/stat" 2>/dev/null | cut -d' ' -f20)
key="$PPID ${started:-?} $(stat -c '%Y %s' "$exe") ${LC_ALL:-}"
mkdir -p "$run_dir" || exit 1
exec 9>"$run_dir/lock"
flock 9
if [[ $(cat "$run_dir/key" 2>/dev/null) != "$key" ]]; then
  rm -f "$run_dir/key"
  "$here/wine-run.sh" "$exe" >"$run_dir/raw" 2>&1
  echo $? >"$run_dir/status"
  # Wine's C runtime ends each line with CR LF. Renamed into place whole: an entry of another
  # ctest run in this tree may be reading the last one.
  tr -d '\r' <"$run_dir/raw" >"$run_dir/out.new"
  mv -f "$run_dir/out.new" "$run_dir/out"
  rm -f "$run_dir/raw"
  echo "$key" >"$run_dir/key"
fi
flock -u 9

# The case's part: from its RUN line to the line that ends it; "[  FAILED  ] NAME" is followed by
# its time or, for a parameterised case, ", where GetParam() = ...".
part=$(awk -v name="$name" '
  function ends(tag) {
    return index($0, tag name) == 1 && substr($0, length(tag name) + 1, 1) ~ /^[ ,]$/
  }
  !on && $0 == "[ RUN      ] " name { on = 1 }
  on { print }
  on && ends("[       OK ] ") { print "=ok"; exit }
  on && ends("[  SKIPPED ] ") { print "=ok"; exit }
  on && ends("[  FAILED  ] ") { print "=failed"; exit }
' "$run_dir/out")
if [[ -z $part ]]; then
  echo "wine-batch: $name did not run with the others: it runs alone"
  exec "$here/wine-run.sh" "$@"
fi
outcome=${part##*$'\n'}
case $outcome in
  =ok | =failed)
    echo "${part%$'\n'*}"
    [[ $outcome == =ok ]]
    exit
    ;;
esac
# The part runs to the end of the output, where Wine's backtrace of a crash is.
echo "$part"
echo "wine-batch: the binary ended inside this case, with status $(cat "$run_dir/status")"
exit 1
