#pragma once

// The network's input planes in channel order, each one bit per point of the
// 19x19 board. "Own" is the side to move. A group of four liberty planes
// marks a point in its first plane for 1 liberty, then 2, 3, and 4 or more.
//
//   plane  name                            holds
//   0      empty_plane                     the empty points
//   1      own_stone_plane                 own stones
//   2      opponent_stone_plane            the opponent's stones
//   3-6    own_liberty_planes              own stones, by their string's liberties
//   7-10   opponent_liberty_planes         the opponent's stones, by their string's liberties
//   11-14  own_move_liberty_planes         empty points, by the liberties an own stone there
//                                          would have (none where it would be suicide)
//   15-18  opponent_move_liberty_planes    the same for an opponent's stone
//   19     ladder_plane                    empty points with two empty neighbours where an own
//                                          string in atari next to them would escape into a
//                                          ladder
//   20     ko_plane                        the point the ko forbids
//   21     last_move_plane                 the last move
//   22     previous_move_plane             the move before it
//   23     komi_plane                      white's stones, when komi is more than 0.5 either
//                                          way and the game has no handicap
//
// The planes are filled by NeuralNet::gather_input_planes (input_planes.cpp);
// the network's first layer reads input_plane_count channels.
constexpr int liberty_plane_group = 4;

constexpr int empty_plane = 0;
constexpr int own_stone_plane = 1;
constexpr int opponent_stone_plane = 2;
constexpr int own_liberty_planes = 3;
constexpr int opponent_liberty_planes = own_liberty_planes + liberty_plane_group;
constexpr int own_move_liberty_planes = opponent_liberty_planes + liberty_plane_group;
constexpr int opponent_move_liberty_planes = own_move_liberty_planes + liberty_plane_group;
constexpr int ladder_plane = opponent_move_liberty_planes + liberty_plane_group;
constexpr int ko_plane = ladder_plane + 1;
constexpr int last_move_plane = ko_plane + 1;
constexpr int previous_move_plane = last_move_plane + 1;
constexpr int komi_plane = previous_move_plane + 1;

constexpr int input_plane_count = komi_plane + 1;
