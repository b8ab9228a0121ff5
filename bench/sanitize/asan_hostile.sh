#!/usr/bin/env bash
# Builds the engine with AddressSanitizer and UndefinedBehaviorSanitizer in
# $ASAN_OUT (default build-asan) and runs the hostile-input table, the GTP
# line tests and the command-line tests against it, the long commands (bench,
# netbench) included. Reports go to $ASAN_OUT/asan.* and $ASAN_OUT/ubsan.*;
# the script fails if there is any, or if a test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${ASAN_OUT:-$root/build-asan}"
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"

cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLO_TESTS=OFF \
    "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags" >&2
cmake --build "$out" --target vexlo -j "$(nproc)" >&2
rm -f "$out"/asan.* "$out"/ubsan.*
# Leaks are not looked for: the engine ends by exit() with its tables alive.
export ASAN_OPTIONS="log_path=$out/asan detect_leaks=0 halt_on_error=0"
export UBSAN_OPTIONS="log_path=$out/ubsan print_stacktrace=1 halt_on_error=0"
export VEXLO_BINARY="$out/vexlo" VEXLO_TEST_DATA="$root/tests/data" PYTHONPATH="$root/tests/e2e"
export VEXLO_HOSTILE_LONG=1

status=0
for test in test_gtp_hostile test_gtp_lines test_console_and_options; do
    /usr/bin/python3 "$root/tests/e2e/$test.py" 2> "$out/$test.log" || status=1
    tail -1 "$out/$test.log" | sed "s/^/$test: /"
done

if compgen -G "$out/asan.*" > /dev/null || compgen -G "$out/ubsan.*" > /dev/null; then
    grep -h "ERROR: AddressSanitizer\|runtime error" "$out"/asan.* "$out"/ubsan.* 2>/dev/null | sort | uniq -c
    exit 1
fi
[ "$status" -eq 0 ] && echo "no AddressSanitizer or UndefinedBehaviorSanitizer report"
exit "$status"
