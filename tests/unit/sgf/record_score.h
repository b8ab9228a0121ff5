#pragma once

#include "board/position.h"
#include "playout/final_score.h"
#include "playout/ownership.h"

// The result a written record gives, as the engine's printsgf scores it.
inline float record_score(const Position& end) {
    OwnershipStats ownership;
    return final_score(end, ownership);
}
