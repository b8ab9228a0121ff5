#!/usr/bin/env bash
# Starts, or resumes, the long training run in the background at the lowest
# priority, in a work folder outside the repository:
#
#   training/network/background_train.sh WORKDIR SAMPLES
#
# SAMPLES is the number of samples the installed weights were trained on
# (network/weights/README.md); it keeps the learning-rate schedule where they
# left it. Missing examples files are exported first (about 3 minutes and
# 2 GB a month), and the installed weights are copied to WORKDIR as the
# run's start. Once WORKDIR/checkpoints/last.pt exists the run goes on from
# it and neither is read. The PID goes to WORKDIR/train.pid, the output to
# WORKDIR/train.log.
set -euo pipefail
[ $# -eq 2 ] || { sed -n '2,/^set/p' "$0" | sed '$d' >&2; exit 2; }
work=$1
samples=$2
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
games=/work/shared/data/games
export_examples="$repo/build/training/network/export_examples"

mkdir -p "$work"
cd "$work"
if [ -f train.pid ] && kill -0 "$(cat train.pid)" 2>/dev/null; then
    echo "background_train.sh: already running as $(cat train.pid)" >&2
    exit 1
fi
[ -x "$export_examples" ] ||
    cmake --build "$repo/build" --target export_examples -j "$(nproc)" >&2

pids=()
for m in 01 02 03 04 05; do
    if [ ! -f "train-2010-$m.bin" ]; then
        "$export_examples" "train-2010-$m.bin.part" "$games/tygem-2010-$m.sgf" \
            > "export-$m.log" 2>&1 && mv "train-2010-$m.bin.part" "train-2010-$m.bin" &
        pids+=($!)
    fi
done
if [ ! -f valid-2010-06.bin ]; then
    "$export_examples" --max-games 50 valid-2010-06.bin.part "$games/tygem-2010-06.sgf" \
        > export-valid.log 2>&1 && mv valid-2010-06.bin.part valid-2010-06.bin
fi
for pid in "${pids[@]}"; do wait "$pid"; done
[ -f init-weights.bin ] || cp "$repo/network/weights/weights.bin" init-weights.bin

# A process of its own session gets a scheduler group of its own, which
# nice alone does not lower: the new group is given the lowest weight too.
setsid nohup sh -c 'echo 19 > /proc/self/autogroup 2>/dev/null; exec "$@"' sh \
    nice -n 19 /usr/bin/python3 "$here/train.py" \
    --train train-2010-0[1-5].bin --valid valid-2010-06.bin \
    --checkpoints checkpoints --log train_log.csv --threads 2 3 4 \
    --lr 2.5e-4 --half-life 2e6 \
    --init-weights init-weights.bin --init-samples "$samples" >> train.log 2>&1 < /dev/null &
echo $! > train.pid
echo "background_train.sh: running as $(cat train.pid); log in $work/train.log" >&2
