#!/usr/bin/env bash
# Fails, naming the files, when clang-format would change any C++ file of the repository.
set -uo pipefail
root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$root" || exit 1
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check-format: $clang_format not found" >&2
  exit 1
fi
# What git tracks: a scratch file of one's own is not the repository's. A new file is checked
# once it is added.
mapfile -d '' files < <(git ls-files -z --cached -- '*.cpp' '*.h')
unformatted=()
for file in "${files[@]}"; do
  [[ -f $file ]] || continue
  if ! "$clang_format" --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done
if ((${#unformatted[@]})); then
  printf 'clang-format would change: %s\n' "${unformatted[@]}" >&2
  echo "run: clang-format -i ${unformatted[*]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
