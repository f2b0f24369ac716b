#!/usr/bin/env bash
# no_fused_multiply_add.sh OBJDUMP BINARY...: counts the fused multiply-add
# instructions (scalar fmadd/fmsub/fnmadd/fnmsub, vector fmla/fmls and their
# widening and bfloat forms) in each binary; fails when any has one.
set -euo pipefail
objdump=$1
shift
status=0
for f in "$@"; do
  n=$("$objdump" -d --no-show-raw-insn "$f" | grep -cE $'\t''(fn?m(add|sub)|fml[as]l?2?|bfml[as]l[bt]?)[[:space:]]' || true)
  echo "$(basename "$f"): $n fused multiply-add instructions"
  if [ "$n" -ne 0 ]; then
    "$objdump" -d --no-show-raw-insn "$f" | grep -m 3 -E $'\t''(fn?m(add|sub)|fml[as]l?2?|bfml[as]l[bt]?)[[:space:]]' >&2
    status=1
  fi
done
exit $status
