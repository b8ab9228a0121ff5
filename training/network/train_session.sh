#!/usr/bin/env bash
# Starts, or resumes, the long training run of a session that gives the
# machine to training:
#
#   training/network/train_session.sh [WORKDIR] [MINUTES]
#
# WORKDIR (default /work/netdata) is a work folder outside the repository.
# Missing examples files are exported first, one process a month (about
# 4 minutes and 10 GB for all). The run starts from the installed weights,
# at the sample count in network/weights/trained_samples, which keeps the
# learning-rate schedule where the last install left it; once
# WORKDIR/checkpoints/last.pt exists it goes on from there instead. It uses
# every hardware thread and the faster precision of this CPU, and stops
# after MINUTES (default 130: a 180-minute session keeps its last 25 for
# install_weights.sh). The PID goes to WORKDIR/train.pid, the output to
# WORKDIR/train.log.
set -euo pipefail
work=${1:-/work/netdata}
minutes=${2:-130}
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
games=/work/shared/data/games
export_examples="$repo/build/training/network/export_examples"

# The schedule of the long run: 2.5e-4 halved every 8 million samples, and
# within the session annealed to a tenth of that by its end, so that the
# session ends on its best weights.
lr=2.5e-4
half_life=8e6
anneal=0.1

mkdir -p "$work"
cd "$work"
if [ -f train.pid ] && kill -0 "$(cat train.pid)" 2>/dev/null; then
    echo "train_session.sh: already running as $(cat train.pid)" >&2
    exit 1
fi
if [ ! -x "$export_examples" ]; then
    cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=Release >&2
    cmake --build "$repo/build" --target export_examples -j "$(nproc)" >&2
fi

pids=()
for m in 01 02 03 04 05; do
    if [ ! -f "train-2010-$m.bin" ]; then
        { "$export_examples" "train-2010-$m.bin.part" "$games/tygem-2010-$m.sgf" \
            > "export-$m.log" 2>&1 && mv "train-2010-$m.bin.part" "train-2010-$m.bin"; } &
        pids+=($!)
    fi
done
if [ ! -f valid-2010-06.bin ]; then
    "$export_examples" --max-games 50 valid-2010-06.bin.part "$games/tygem-2010-06.sgf" \
        > export-valid.log 2>&1 && mv valid-2010-06.bin.part valid-2010-06.bin
fi
for pid in "${pids[@]}"; do wait "$pid"; done
for m in 01 02 03 04 05; do
    [ -f "train-2010-$m.bin" ] || { echo "train_session.sh: export of 2010-$m failed (export-$m.log)" >&2; exit 1; }
done
[ -f checkpoints/last.pt ] || cp "$repo/network/weights/weights.bin" init-weights.bin

stop_at=$(( $(date +%s) + minutes * 60 ))
setsid nohup sh -c 'echo $$ > train.pid; exec "$@"' sh \
    /usr/bin/python3 "$here/train.py" \
    --train train-2010-0[1-5].bin --valid valid-2010-06.bin \
    --checkpoints checkpoints --log train_log.csv --lr "$lr" --half-life "$half_life" \
    --stop-at "$stop_at" --anneal "$anneal" \
    --init-weights init-weights.bin --init-samples "$(cat "$repo/network/weights/trained_samples")" \
    >> train.log 2>&1 < /dev/null &
sleep 1
echo "train_session.sh: running as $(cat train.pid) until $(date -u -d "@$stop_at" +%H:%M) UTC; log in $work/train.log" >&2
