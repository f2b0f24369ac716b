#!/usr/bin/env bash
# host_errors.sh WINDOWS_BUILD: when ffgl-host.exe cannot get GL it says so in
# one line and exits with status 1: no crash, no dialog.
set -euo pipefail
win=$1
here=$(cd "$(dirname "$0")" && pwd)
render=("$win/ffgl-host.exe" render "$win/VJOrbFX_Teletext.dll" --in samples/astronaut.png --out "$win/unused.png")
info=("$win/ffgl-host.exe" info "$win/VJOrbFX_Teletext.dll")
failures=0

# expect PATTERN ENV... -- COMMAND...: exit status 1 and exactly one stderr line matching PATTERN.
expect() {
  local pattern=$1 env=()
  shift
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  local status=0 err
  err=$(env "${env[@]}" WINEDEBUG=-all "$here/wine.sh" "$@" 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || ! grep -Eq "$pattern" <<<"$err"; then
    printf 'FAILED (%s; status %s):\n%s\n' "${env[*]}" "$status" "$err" >&2
    failures=$((failures + 1))
  else
    printf 'ok: %s\n' "$err"
  fi
}

# Without a display Wine has no GL driver: the WGL context cannot be made.
# Wine gives a session one desktop, with the display of the session's first
# process: the displayless one must neither join nor leave a session that
# other tests use (this test runs alone in its prefix's ctest run).
/usr/lib/wine/wineserver64 -k 2>/dev/null || true
expect '^ffgl-host: .*(window|pixel format|context)' -u DISPLAY -- "${render[@]}"
/usr/lib/wine/wineserver64 -k 2>/dev/null || true
# opengl32.dll switched off, as on a Windows without it.
expect '^ffgl-host: cannot load opengl32\.dll' WINEDLLOVERRIDES=opengl32= -- "${render[@]}"
expect '^ffgl-host: cannot load .*VJOrbFX_Teletext\.dll' WINEDLLOVERRIDES=opengl32= -- "${info[@]}"
[ "$failures" -eq 0 ]
