#!/usr/bin/env bash
# Makes the targets (or goes on with them) and fits a balanced playout
# table from the compiled-in one, with the settings of the last run:
#
#   training/balance/run.sh [STEPS] [STEP_SIZE]
#
# Run from the repository root. The 9x9 targets are kept in
# training/balance/targets/ (a stopped run goes on where it was); the table
# goes to build/balance/playout_pattern_data.cpp, its checkpoint beside it,
# so a second run goes on from the step it reached. Progress goes to
# standard output. Installing the table is a separate step: only a table
# that wins its match is copied over playout/tables/playout_pattern_data.cpp.
set -euo pipefail
steps=${1:-20}
step_size=${2:-60000}
threads=$(nproc)
targets=training/balance/targets
out=build/balance

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >&2
cmake --build build --target gen_balance_targets balance_playouts -j "$threads" >&2
bin=build/training/balance
mkdir -p "$out"

"$bin/gen_balance_targets" selfplay "$targets/selfplay9.txt" --size 9 --positions 3000 --per-game 4 \
    --move-playouts 1000 --playouts 20000 --threads "$threads" --seed 1 2>/dev/null | tail -n 1
"$bin/gen_balance_targets" selfplay "$targets/selfplay9-holdout.txt" --size 9 --positions 400 --per-game 4 \
    --move-playouts 1000 --playouts 20000 --threads "$threads" --seed 2 2>/dev/null | tail -n 1

"$bin/balance_playouts" --steps "$steps" --batch 3000 --value-playouts 512 --gradient-playouts 512 \
    --step-size "$step_size" --threads "$threads" --holdout "$targets/selfplay9-holdout.txt" \
    --eval-every 5 --holdout-playouts 1024 \
    playout/tables/playout_pattern_data.cpp "$out/playout_pattern_data.cpp" "$targets/selfplay9.txt"
