#pragma once

#include "search/prior_source.h"

class OwnershipStats;

// Priors from the feature and pattern model over the search's ownership
// statistics: every empty point that is not the ko point, an own eye or
// suicide, and the pass (scored at the root only).
class FeaturePriors : public PriorSource {
public:
    explicit FeaturePriors(const OwnershipStats& ownership) : ownership(ownership) {}
    void score_moves(const Position& pos, bool root, const MovesScored& done) override;

private:
    const OwnershipStats& ownership;
};
