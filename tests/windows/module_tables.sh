#!/usr/bin/env bash
# module_tables.sh OBJDUMP PLUGIN.dll: the DLL imports only system DLLs and
# exports exactly plugMain and SetLogCallback, undecorated.
set -euo pipefail
tables=$("$1" -p "$2")
imports=$(awk '/DLL Name:/ { print toupper($3) }' <<<"$tables" | sort | tr '\n' ' ')
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && /^\t\[/ { print $NF } on && !/^\t\[/ { on = 0 }' \
          <<<"$tables" | sort | tr '\n' ' ')
echo "imports: $imports"
echo "exports: $exports"
status=0
for dll in $imports; do
  case $dll in
  KERNEL32.DLL | MSVCRT.DLL | UCRTBASE.DLL | API-MS-WIN-CRT-*.DLL | OPENGL32.DLL | USER32.DLL | GDI32.DLL) ;;
  *) echo "imports a DLL that is not part of Windows: $dll" >&2; status=1 ;;
  esac
done
[ "$exports" = "SetLogCallback plugMain " ] || { echo "exports must be exactly plugMain and SetLogCallback" >&2; status=1; }
exit $status
