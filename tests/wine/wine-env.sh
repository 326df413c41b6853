# Sourced by the Wine scripts: a private Wine prefix and a private Xvfb display, made on demand
# and torn down by the same script. Only processes started here are ended, by their own ids and
# by this prefix's own `wineserver -k`.
#
#   wine_env_up     sets WINEPREFIX and DISPLAY for a fresh copy of the booted base prefix
#   wine_env_down   ends this prefix's programs and the display, removes the copy
#   wine_listing_up DIR, wine_listing_down DIR
#                   a prefix copy at DIR for GoogleTest listings alone, kept booted by a
#                   wineserver of its own until wine_listing_down ends it and removes DIR
#
# BOOMCOUNT_WINE_BASE  where the booted base prefix is kept (made once, then reused)
# BOOMCOUNT_USE_DISPLAY=1  use the DISPLAY already set instead of a virtual one
# BOOMCOUNT_NO_DISPLAY=1   no display at all, for a program that opens no window
# BOOMCOUNT_SCREEN     size of the virtual display (default 1024x768)

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer may be offered: nothing here answers a prompt.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32

boom_base=${BOOMCOUNT_WINE_BASE:-${XDG_CACHE_HOME:-$HOME/.cache}/boomcount/wine-base}
boom_tmp=
boom_xvfb_pid=

boom_boot_base() {
  mkdir -p "$(dirname "$boom_base")"
  (
    flock 9
    if [[ ! -f $boom_base/.booted ]]; then
      rm -rf "$boom_base"
      WINEPREFIX=$boom_base DISPLAY= wineboot -i >/dev/null 2>&1
      # The first program after a boot may still finish the prefix update: let it, now.
      WINEPREFIX=$boom_base DISPLAY= wine cmd.exe /c exit >/dev/null 2>&1 || true
      WINEPREFIX=$boom_base wineserver -w
      touch "$boom_base/.booted"
    fi
    # Wine's own fonts (MS Sans Serif, Tahoma, and Marlett for the caption buttons) are not found
    # where Debian installs them: in the prefix's Fonts folder every program has them.
    if [[ ! -f $boom_base/.fonts && -d /usr/share/wine/fonts ]]; then
      cp -f /usr/share/wine/fonts/* "$boom_base/drive_c/windows/Fonts/"
      touch "$boom_base/.fonts"
    fi
    # A program that crashes ends with Wine's backtrace on its standard error, instead of waiting
    # behind a crash dialog that no one here closes until the case's time-out.
    if [[ ! -f $boom_base/.no-crash-dialog ]]; then
      WINEPREFIX=$boom_base DISPLAY= wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
        /t REG_DWORD /d 0 /f >/dev/null 2>&1 &&
        WINEPREFIX=$boom_base wineserver -w &&
        touch "$boom_base/.no-crash-dialog"
    fi
  ) 9>"$boom_base.lock"
}

# A copy of the booted base prefix at $1.
boom_copy_base() {
  # The prefix is ~600 MB of DLLs that no test changes: link them, and copy only the registry,
  # which every run rewrites.
  cp -al "$boom_base" "$1"
  local reg
  for reg in "$1"/*.reg; do
    rm -f "$reg"
    cp -p "$boom_base/$(basename "$reg")" "$reg"
  done
}

wine_env_up() {
  boom_boot_base
  boom_tmp=$(mktemp -d "${TMPDIR:-/tmp}/boomcount-wine.XXXXXX")
  boom_copy_base "$boom_tmp/prefix"
  export WINEPREFIX=$boom_tmp/prefix
  if [[ ${BOOMCOUNT_NO_DISPLAY:-0} == 1 ]]; then
    unset DISPLAY
    return 0
  fi
  if [[ ${BOOMCOUNT_USE_DISPLAY:-0} == 1 && -n ${DISPLAY:-} ]]; then
    return 0
  fi
  # -displayfd picks a free display number, so parallel runs never share a display.
  Xvfb -displayfd 3 -screen 0 "${BOOMCOUNT_SCREEN:-1024x768}x24" -nolisten tcp 3>"$boom_tmp/display" \
    >/dev/null 2>&1 &
  boom_xvfb_pid=$!
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -s $boom_tmp/display ]] && break
    sleep 0.05
  done
  if [[ ! -s $boom_tmp/display ]]; then
    echo "wine-env: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$(head -n1 "$boom_tmp/display")
}

wine_env_down() {
  if [[ -n ${WINEPREFIX:-} && -n $boom_tmp ]]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  if [[ -n $boom_xvfb_pid ]]; then
    kill "$boom_xvfb_pid" 2>/dev/null || true
    wait "$boom_xvfb_pid" 2>/dev/null || true
    boom_xvfb_pid=
  fi
  if [[ -n $boom_tmp ]]; then
    rm -rf "$boom_tmp"
    boom_tmp=
  fi
}

# A listing runs no case, so listings may share a prefix; booting one costs a second, starting a
# program in a booted one a tenth of that. Its wineserver stays (-p) until wine_listing_down.
wine_listing_up() {
  boom_boot_base
  rm -rf "$1"
  mkdir -p "$(dirname "$1")"
  boom_copy_base "$1"
  WINEPREFIX=$1 DISPLAY= wineserver -p
  WINEPREFIX=$1 DISPLAY= wine cmd.exe /c exit >/dev/null 2>&1 || true
}

wine_listing_down() {
  [[ -d $1 ]] || return 0
  WINEPREFIX=$1 wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$1 wineserver -w >/dev/null 2>&1 || true
  rm -rf "$1"
}
