#!/usr/bin/env bash
# Builds the SGF reader fuzz target with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), then fuzzes it for the given number of
# seconds (default 600). The fuzzer's log is $FUZZ_OUT/fuzz.log; crashing
# inputs land in $FUZZ_OUT/artifacts: copy each into
# tests/data/sgf/fuzz-regressions/, which the unit tests load.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${FUZZ_OUT:-$root/build-fuzz}"
seconds="${1:-600}"
mkdir -p "$out/corpus" "$out/artifacts"

cd "$root"
clang++ -std=c++17 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" bench/fuzz/sgf_reader_fuzz.cpp board/*.cpp frontend/config.cpp \
    sgf/sgf_scanner.cpp sgf/sgf_collection.cpp sgf/sgf_reader.cpp sgf/sgf_parser.cpp sgf/sgf_node.cpp \
    -lpthread -o "$out/sgf_reader_fuzz"

"$out/sgf_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=4096 \
    -dict="$root/bench/fuzz/sgf.dict" -artifact_prefix="$out/artifacts/" \
    "$out/corpus" "$root/bench/fuzz/seeds" "$root/tests/data/sgf/fuzz-regressions" \
    2> "$out/fuzz.log" || status=$?
grep -aoE "#[0-9]+[[:space:]]+DONE.*|Done [0-9]+ runs.*|==[0-9]+==ERROR.*|SUMMARY: .*" "$out/fuzz.log" | tail -5
exit "${status:-0}"
