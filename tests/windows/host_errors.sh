#!/usr/bin/env bash
# host_errors.sh WINDOWS_BUILD: when ffgl-host.exe cannot get GL it says so in
# one line and exits with status 1: no crash, no dialog. An output that is the
# input, however spelled, is refused with status 2 before any work.
set -euo pipefail
win=$1
here=$(cd "$(dirname "$0")" && pwd)
render=("$win/ffgl-host.exe" render "$win/VJOrbFX_Teletext.dll" --in samples/astronaut.png --out "$win/unused.png")
info=("$win/ffgl-host.exe" info "$win/VJOrbFX_Teletext.dll")
failures=0

# expect PATTERN ENV... -- COMMAND...: exit status $want (1 unless set) and
# exactly one stderr line matching PATTERN.
want=1
expect() {
  local pattern=$1 env=()
  shift
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  local status=0 err
  err=$(env "${env[@]}" WINEDEBUG=-all "$here/wine.sh" "$@" 2>&1 >/dev/null) || status=$?
  if [ "$status" -ne "$want" ] || [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || ! grep -Eq "$pattern" <<<"$err"; then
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
# The same file through another spelling and through a hard link (the file's
# identity under Windows, not its name).
cp samples/astronaut.png "$win/same.png"
ln -f "$win/same.png" "$win/same-link.png"
want=2
for out in "$win/./same.png" "$win/same-link.png"; do
  expect 'would overwrite the input' -- "$win/ffgl-host.exe" render "$win/VJOrbFX_Teletext.dll" \
    --in "$win/same.png" --out "$out"
done
cmp -s samples/astronaut.png "$win/same.png" || { echo "FAILED: same.png changed" >&2; failures=$((failures + 1)); }
rm -f "$win/same.png" "$win/same-link.png"
[ "$failures" -eq 0 ]
