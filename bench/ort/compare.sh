#!/usr/bin/env bash
# Times our engine (orbfx net bench) against ONNX Runtime's CPU provider (one
# thread, from npm) on the three networks, exported by `orbfx net onnx`, on
# the reference inputs squeezed from samples/astronaut.png. Rounds interleave
# the two; each prints its median ms, and the table the medians of the rounds
# and their ratio (ours / ORT). ONNX Runtime picks its kernels from the CPU
# (AVX-512 where there is AVX-512), whatever --path gives ours; with
# --ort-without-avx512 it is shown a CPU without AVX-512 (cpuid_without_avx512.c,
# which needs CPUID faulting) and runs its AVX2 kernels.
# Usage: bench/ort/compare.sh [--build DIR] [--path P] [--runs N] [--rounds R] [--ort-without-avx512]
# Needs the orbfx and reference-inputs targets built, node, npm and cc.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build path= runs=100 rounds=3 ortIsa=native
while (($#)); do
    case $1 in
        --build) build=$(cd "$2" && pwd); shift 2 ;;
        --path) path=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --rounds) rounds=$2; shift 2 ;;
        --ort-without-avx512) ortIsa=without-avx512; shift ;;
        *) sed -n 's/^# Usage: //p' "$0" >&2; exit 2 ;;
    esac
done
for tool in "$build/orbfx" "$build/reference-inputs"; do
    [ -x "$tool" ] || { echo "compare: $tool not built" >&2; exit 1; }
done

data=$build/ort
modules=$data/node
mkdir -p "$modules"
if ! cmp -s "$here/package-lock.json" "$modules/package-lock.json" || [ ! -d "$modules/node_modules" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$modules/"
    (cd "$modules" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
"$build/reference-inputs" "$root/samples/astronaut.png" "$data"
ort=(node)
if [ "$ortIsa" = without-avx512 ]; then
    cc -O2 -shared -fPIC -o "$data/cpuid_without_avx512.so" "$here/cpuid_without_avx512.c"
    # V8's WebAssembly trap handler would take the SIGSEGV that CPUID faulting raises.
    ort=(env LD_PRELOAD="$data/cpuid_without_avx512.so" node --disable-wasm-trap-handler)
fi

nets=(seg:segmentation:256:256 seg-landscape:segmentation_landscape:144:256 face:face:128:128)
pathArgs=()
[ -n "$path" ] && pathArgs=(--path "$path")
for net in "${nets[@]}"; do
    IFS=: read -r model name h w <<<"$net"
    "$build/orbfx" net onnx --model "$model" --out "$data/$name.onnx"
    "$build/orbfx" net run --model "$model" --input "$data/$name.in.f32" --output "$data/$name.ours.f32" "${pathArgs[@]}"
done

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A ours theirs
for ((r = 1; r <= rounds; ++r)); do
    for net in "${nets[@]}"; do
        IFS=: read -r model name h w <<<"$net"
        line=$("$build/orbfx" net bench --model "$model" --runs "$runs" --input "$data/$name.in.f32" "${pathArgs[@]}")
        ours[$model]+="$(sed -n 's/.*median \([0-9.]*\) ms.*/\1/p' <<<"$line") "
        oursPath=$(sed -n 's/.*path \([^ ]*\).*/\1/p' <<<"$line")
        line=$("${ort[@]}" "$here/run-ort.mjs" "$modules" "$data/$name.onnx" "$data/$name.in.f32" "$h" "$w" 3 \
            "$data/$name.ours.f32" "$runs")
        theirs[$model]+="$(sed -n 's/^ort median \([0-9.]*\) ms.*/\1/p' <<<"$line") "
    done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%-16s %-8s %-24s %-24s %6s\n' network "ours" "ours ms (rounds)" "ORT ms (rounds)" ratio
for net in "${nets[@]}"; do
    IFS=: read -r model name h w <<<"$net"
    a=$(median <<<"${ours[$model]}")
    b=$(median <<<"${theirs[$model]}")
    awk -v n="$model" -v p="$oursPath" -v ra="${ours[$model]}" -v rb="${theirs[$model]}" -v a="$a" -v b="$b" \
        'BEGIN { printf "%-16s %-8s %-24s %-24s %6.2f\n", n, p, ra, rb, a / b }'
done
if [ "$ortIsa" = without-avx512 ]; then
    echo "ONNX Runtime was shown a CPU without AVX-512"
elif grep -qw avx512f /proc/cpuinfo; then
    echo "this CPU has AVX-512: ONNX Runtime runs its AVX-512 kernels"
fi
