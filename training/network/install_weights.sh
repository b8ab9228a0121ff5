#!/usr/bin/env bash
# Installs a checkpoint as the engine's weights when it beats the installed
# ones on all 11,095 held-out positions (float32 both):
#
#   training/network/install_weights.sh CHECKPOINT.pt [WORKDIR]
#
# WORKDIR (default /work/netdata) holds valid-2010-06.bin. The checkpoint is
# exported to WORKDIR/install/, validated again from the exported file,
# checked against the C++ reference and the OpenCL pass, and copied to
# network/weights/ with its sample count in network/weights/trained_samples;
# then the engine is rebuilt and started once, which runs its self-test, and
# the play signature's reference (tests/data/play_signature.txt) is made
# anew: new weights change the networked searches.
# Prints the figures of both and exits with status 1 when the checkpoint
# does not beat the installed weights (nothing is installed then).
set -euo pipefail
[ $# -ge 1 ] || { sed -n '2,/^set/p' "$0" | sed '$d' >&2; exit 2; }
checkpoint=$(realpath "$1")
work=${2:-/work/netdata}
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="$repo/build"
valid="$work/valid-2010-06.bin"
out="$work/install"
python=/usr/bin/python3

cmake --build "$build" --target net_windows net_agreement vexlo -j "$(nproc)" >&2

figures() {  # top-1, top-5, loss, rule fires, move played where it fires
    "$python" "$here/validate.py" "$1" "$valid" --precision fp32 --threads "$(nproc)" \
        --calibration-positions 2000 |
        awk '/^network/ { t1 = $3; t5 = $5; loss = $7 }
             /^obvious/ { gsub(",", "", $(NF - 6)); fires = $(NF - 6); right = $(NF - 2) }
             END { print t1, t5, loss, fires, right }'
}

"$python" "$here/export_weights.py" "$checkpoint" "$out" "$build/training/network/net_windows" >&2
samples=$("$python" -c 'import sys, torch; print(torch.load(sys.argv[1])["samples"])' "$checkpoint")
read -r old1 old5 oldloss oldfires oldright < <(figures "$repo/network/weights/weights.bin")
read -r new1 new5 newloss newfires newright < <(figures "$out/weights.bin")
echo "installed:  top-1 $old1 top-5 $old5 loss $oldloss, rule fires $oldfires, right $oldright" >&2
echo "checkpoint: top-1 $new1 top-5 $new5 loss $newloss, rule fires $newfires, right $newright ($samples samples)" >&2
if ! awk -v a="$new1" -v b="$old1" 'BEGIN { exit !(a > b) }'; then
    echo "install_weights.sh: the checkpoint does not beat the installed weights; nothing installed" >&2
    exit 1
fi

POCL_CACHE_DIR=${POCL_CACHE_DIR:-/tmp/vexlo-pocl-cache} "$python" "$here/test_agreement.py" \
    "$build/training/network/net_agreement" "$out/weights.bin" "$repo/tests/data/tools/tygem_game.sgf" >&2
cp "$out/weights.bin" "$out/self_test_windows.h" "$repo/network/weights/"
echo "$samples" > "$repo/network/weights/trained_samples"
cmake --build "$build" --target vexlo signature -j "$(nproc)" >&2
echo quit | "$build/vexlo" --gtp --threads 1 --noponder > /dev/null
"$build/bench/signature" 2> /dev/null > "$repo/tests/data/play_signature.txt"
echo "installed $samples samples. Table row:" >&2
pct() { awk -v x="$1" 'BEGIN { printf "%.2f%%", 100 * x }'; }
echo "| $(date -u +%F), $(printf "%'d" "$samples") samples | $(pct "$new1") | $(pct "$new5") | $newloss | $(pct "$newfires") | $(pct "$newright") |"
