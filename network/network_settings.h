#pragma once

// How the network runs on the device; the front end fills it from the
// options.
struct NetworkSettings {
    int row_tiles = 5;  // the 3x3 convolutions split the board in this many tiles
};
