#!/usr/bin/env bash
# Makes the targets (or goes on with them) and fits a balanced playout
# table from the compiled-in one, with the settings of the last run:
#
#   training/balance/run.sh [STEPS]
#
# Run from the repository root. The targets are the results of 9x9
# self-play games (3000 games for training, 500 held out, 8 positions a
# game), made again from their seeds into build/balance/ (about 25 minutes
# on 8 threads) and gone on with when stopped. The fit takes 70 steps at step
# size 150000, then steps at 50000 up to STEPS (110); the table goes to
# build/balance/playout_pattern_data.cpp, its checkpoint beside it, so a
# second run goes on from the step it reached. Progress goes to standard
# output. Installing the table is a separate step: only a table that wins
# its match is copied over playout/tables/playout_pattern_data.cpp.
set -euo pipefail
steps=${1:-110}
threads=$(nproc)
out=build/balance

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build --target gen_balance_targets balance_playouts -j "$threads" >&2
bin=build/training/balance
mkdir -p "$out"

targets() {  # FILE POSITIONS SEED
    "$bin/gen_balance_targets" selfplay "$1" --size 9 --positions "$2" --per-game 8 \
        --move-playouts 1000 --results --threads "$threads" --seed "$3" 2>/dev/null | tail -n 1
}
targets "$out/results9.txt" 24000 21
targets "$out/results9-holdout.txt" 4000 22

fit() {  # STEPS STEP_SIZE
    "$bin/balance_playouts" --steps "$1" --step-size "$2" --batch 6000 --value-playouts 64 \
        --gradient-playouts 448 --threads "$threads" --holdout "$out/results9-holdout.txt" \
        --eval-every 10 --holdout-playouts 256 \
        playout/tables/playout_pattern_data.cpp "$out/playout_pattern_data.cpp" "$out/results9.txt"
}
fit $((steps < 70 ? steps : 70)) 150000
if [ "$steps" -gt 70 ]; then fit "$steps" 50000; fi
