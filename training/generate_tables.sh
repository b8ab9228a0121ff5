#!/bin/sh
# Regenerates the compiled-in playout pattern and prior tables from the game
# records and measures the priors on the held-out month.
#   training/generate_tables.sh BUILD_DIR [GAMES_DIR]
# Run from the repository root. Progress goes to BUILD_DIR/tables/*.log.
set -e
build=${1:?usage: training/generate_tables.sh BUILD_DIR [GAMES_DIR]}
games=${2:-/work/shared/data/games}
train="$games/tygem-2010-01.sgf $games/tygem-2010-02.sgf $games/tygem-2010-03.sgf $games/tygem-2010-04.sgf $games/tygem-2010-05.sgf"
held_out="$games/tygem-2010-06.sgf"
shards=8
work="$build/tables"
mkdir -p "$work"

cmake --build "$build" --target gen_playout_patterns
"$build/training/gen_playout_patterns" playout/tables/playout_pattern_data.cpp $train \
    > "$work/playout_patterns.log" 2>&1

# The prior features read playout statistics: count with the new table.
cmake --build "$build" --target gen_prior_tables
for shard in $(seq 0 $((shards - 1))); do
    "$build/training/gen_prior_tables" count "$shard" "$shards" "$work/prior.$shard.records" $train \
        > "$work/prior_count.$shard.log" 2>&1 &
done
wait
for shard in $(seq 0 $((shards - 1))); do
    "$build/training/gen_prior_tables" count-ends "$shard" "$shards" "$work/prior_ends.$shard.records" \
        $train > "$work/prior_ends.$shard.log" 2>&1 &
done
wait
"$build/training/gen_prior_tables" fit playout/tables/prior_weight_data.cpp "$work"/prior.*.records \
    "$work"/prior_ends.*.records \
    > "$work/prior_fit.log" 2>&1

cmake --build "$build" --target gen_prior_tables
for shard in $(seq 0 $((shards - 1))); do
    "$build/training/gen_prior_tables" evaluate "$shard" "$shards" $held_out \
        > "$work/evaluate.$shard.out" 2> "$work/evaluate.$shard.log" &
done
wait
cat "$work"/evaluate.*.out | awk '
    { n += $2; t1 += $4; t5 += $6; u1 += $8; u5 += $10 }
    END { printf "held-out positions %d: top-1 %.1f%% top-5 %.1f%%, uniform top-1 %.1f%% top-5 %.1f%%\n",
                 n, 100 * t1 / n, 100 * t5 / n, 100 * u1 / n, 100 * u5 / n }'
