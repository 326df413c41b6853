#!/usr/bin/env bash
# Installs what the build, the tests and the run command need on Debian 12.
# Installs only what is missing; uses sudo when not run as root.
set -euo pipefail

# Unversioned names, so that a newer release's compilers come with their own runtimes
# (libclang-rt-dev: the sanitizers and libFuzzer of the default clang).
packages=(
  cmake g++ clang clang-format ninja-build make
  googletest libgmock-dev libgtest-dev libbenchmark-dev libclang-rt-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 fonts-wine xvfb xdotool x11-apps imagemagick
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ] || [ -n "${need_update:-}" ]; then
  echo "setup: installing ${missing[*]:-nothing (new architecture)}" >&2
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  if [ "${#missing[@]}" -gt 0 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${missing[@]}"
  fi
fi
