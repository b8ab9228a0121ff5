#pragma once

#include "board/board.h"

// True when colour's play at vertex is a self-atari that fills a liberty its
// string shares with an opponent string and so only hands that string the
// capture, the move that breaks a seki. The play joins an own string and
// leaves an adjacent opponent string in atari too; the opponent, to move,
// captures first. That loses outright when the two strings are left with
// different liberties (each side keeps its own eye), and when they share the
// last one but the captured stones leave a space the opponent makes two
// eyes in: seven points or more, or four to six without a vital point.
// A throw-in of a lone stone, a nakade that leaves one eye, and a self-atari
// that ataris nothing are not such plays.
bool fills_seki_liberty(const Board& board, int colour, int vertex);
