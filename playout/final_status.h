#pragma once

#include <string>

class Game;
class OwnershipStats;

// The statuses final_status_list asks for.
enum class StoneStatus { alive, dead, seki };

// The reply of final_status_list: one line per string of the requested
// status, sorted, joined by line feeds. A string that survives the
// dead-stone estimate is in seki when one of its liberties stays empty in
// most of the estimate's playouts and touches a surviving string of the
// other colour: neither side can fill it. The estimate's playouts feed
// ownership.
std::string final_status_text(const Game& game, StoneStatus status, OwnershipStats& ownership);
