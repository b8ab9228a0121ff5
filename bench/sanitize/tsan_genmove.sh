#!/usr/bin/env bash
# Builds the engine with ThreadSanitizer in $TSAN_OUT (default build-tsan) and
# plays two networked 19x19 genmoves out of the book with THREADS search
# threads (default 8), then two timed ones. Reports go to
# $TSAN_OUT/tsan.*; the script fails if there is any.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${TSAN_OUT:-$root/build-tsan}"
threads="${1:-8}"

cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >&2
cmake --build "$out" --target vexlo -j "$(nproc)" >&2
rm -f "$out"/tsan.*
export TSAN_OPTIONS="log_path=$out/tsan halt_on_error=0"

moves='boardsize 19\nclear_board\nkomi 7.5\nplay b k10\nplay w b2\nplay b s18\n'
printf "${moves}genmove w\ngenmove b\nquit\n" |
    "$out/vexlo" --gtp --threads "$threads" --noponder --playouts 1000 > "$out/genmove.out" 2> "$out/genmove.err"
printf "${moves}time_settings 0 3 1\ngenmove w\nplay b c3\ngenmove w\nquit\n" |
    "$out/vexlo" --gtp --threads "$threads" >> "$out/genmove.out" 2>> "$out/genmove.err"

if compgen -G "$out/tsan.*" > /dev/null; then
    grep -h "WARNING: ThreadSanitizer" "$out"/tsan.* | sort | uniq -c
    exit 1
fi
grep -c '^= [a-t]' "$out/genmove.out" | sed 's/$/ moves generated, no ThreadSanitizer report/'
