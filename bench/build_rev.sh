#!/usr/bin/env bash
# Builds the engine at git revision REV (default main) in Release mode under
# $VEXLO_REVS (default /tmp/vexlo-revs), one folder per commit, and prints
# the binary's path on standard output; the build's output goes to standard
# error. A commit already built is not built again.
#
#   base=$(bench/build_rev.sh main)
set -euo pipefail
rev="${1:-main}"
repo="$(git -C "$(dirname "$0")" rev-parse --show-toplevel)"
commit="$(git -C "$repo" rev-parse --verify --quiet "$rev^{commit}")" ||
    { echo "build_rev.sh: no such revision: $rev" >&2; exit 2; }
out="${VEXLO_REVS:-/tmp/vexlo-revs}/${commit:0:12}"
mkdir -p "$out"

# One build per folder at a time; a second caller waits and reuses it.
exec 9> "$out/lock"
flock 9
if [ ! -x "$out/build/vexlo" ]; then
    rm -rf "$out/src" "$out/build"
    mkdir "$out/src"
    git -C "$repo" archive "$commit" | tar -x -C "$out/src"
    cmake -S "$out/src" -B "$out/build" -DCMAKE_BUILD_TYPE=Release >&2
    cmake --build "$out/build" --target vexlo -j "${JOBS:-3}" >&2
fi
echo "$out/build/vexlo"
