#!/usr/bin/env bash
# Builds the GTP dispatcher fuzz target with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (clang; the engine's library is built in
# $FUZZ_OUT/core), then fuzzes it for the given number of seconds (default
# 600). The fuzzer's log is $FUZZ_OUT/fuzz.log; crashing inputs land in
# $FUZZ_OUT/artifacts: add each line of one to the hostile-input table
# (EXTRA_ROWS in tests/e2e/test_gtp_hostile.py).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${FUZZ_OUT:-$root/build-gtp-fuzz}"
seconds="${1:-600}"
mkdir -p "$out/corpus" "$out/artifacts"
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

cmake -S "$root" -B "$out/core" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXLO_TESTS=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=$flags" >&2
cmake --build "$out/core" --target vexlo_frontend -j "$(nproc)" >&2
clang++ -std=c++17 $flags -fsanitize=fuzzer -I"$root" "$root/bench/fuzz/gtp_dispatcher_fuzz.cpp" \
    "$out/core/libvexlo_frontend.a" "$out/core/libvexlo_tools.a" "$out/core/libvexlo_core.a" \
    -lboost_program_options -lboost_thread -lboost_system -lOpenCL \
    -lpthread -o "$out/gtp_dispatcher_fuzz"

# Standard error (the board displays of showboard and the tools' progress)
# is closed; libFuzzer and the sanitizers report on a copy of it.
"$out/gtp_dispatcher_fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=2048 \
    -close_fd_mask=2 -dict="$root/bench/fuzz/gtp.dict" -artifact_prefix="$out/artifacts/" \
    "$out/corpus" "$root/bench/fuzz/gtp-seeds" 2> "$out/fuzz.log" || status=$?
grep -aoE "#[0-9]+[[:space:]]+DONE.*|Done [0-9]+ runs.*|==[0-9]+==ERROR.*|SUMMARY: .*|deadly signal" "$out/fuzz.log" | tail -5
exit "${status:-0}"
