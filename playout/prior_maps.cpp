#include "playout/prior_maps.h"

#include "playout/ownership.h"
#include "playout/playout.h"
#include "playout/territory_maps.h"

PriorMaps prepare_prior_maps(const Position& pos, OwnershipStats& ownership) {
    ownership.clear();
    mc_win_rate(pos, 64, ownership);
    return {territory_map(pos, ownership), moyo_map(pos, ownership)};
}
