#!/usr/bin/env bash
# Every C++ source and header is as .clang-format lays it out. Names the files
# that are not and the first places in each, and how to fix them.
set -euo pipefail
root=$1
cd "$root"
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/install-deps.sh)"; exit 1; }
mapfile -d '' files < <(find analysis bench ffgl host looks nn plugin render tests tools -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 | sort -z)
bad=0
for f in "${files[@]}"; do
  if ! out=$(clang-format --dry-run --Werror "$f" 2>&1); then
    ((bad += 1))
    echo "$f:"
    grep -m 3 'error:' <<<"$out" | sed 's/^/  /'
  fi
done
if ((bad)); then
  echo "$bad of ${#files[@]} files are not formatted ($(clang-format --version | head -1));"
  echo "fix with: clang-format -i FILE"
  exit 1
fi
echo "${#files[@]} files formatted"
