"""Rules cross-check: random legal games played in the engine and in GNU Go,
comparing every point of the board after every move."""

import os
import random
import re
import unittest

from gtp_engine import GtpEngine

GNUGO = "/usr/games/gnugo"
COLUMNS = "abcdefghjklmnopqrstuvwxyz"


def engine_board(engine, size):
    """The stones of the engine's board, read off the showboard diagram."""
    engine.ok("showboard")
    text = engine.read_stderr_until(rb"White time:[^\n]*\n\n").decode()
    stones = {}
    for line in text.splitlines():
        match = re.match(r"^\s*(\d+)[ (]", line)
        if not match or len(line) < 3 + 2 * size:
            continue
        row = int(match.group(1))
        for x in range(size):
            symbol = line[3 + 2 * x]
            if symbol in "XO":
                stones["%s%d" % (COLUMNS[x], row)] = "b" if symbol == "X" else "w"
    return stones


def gnugo_board(gnugo):
    stones = {}
    for colour, word in (("b", "black"), ("w", "white")):
        for vertex in gnugo.ok("list_stones " + word).split():
            stones[vertex.lower()] = colour
    return stones


@unittest.skipUnless(os.access(GNUGO, os.X_OK), "GNU Go is not installed")
class RulesAgainstGnuGo(unittest.TestCase):
    def play_random_game(self, size, moves, seed):
        rng = random.Random(seed)
        with GtpEngine() as engine, \
                GtpEngine(["--mode", "gtp", "--chinese-rules"], program=GNUGO) as gnugo:
            for peer in (engine, gnugo):
                peer.ok("boardsize %d" % size)
                peer.ok("clear_board")
            colour = "b"
            captures = 0
            for number in range(moves):
                legal = gnugo.ok("all_legal " + colour).lower().split()
                if not legal or rng.random() < 0.02:
                    move = "pass"
                else:
                    move = rng.choice(legal)
                before = len(gnugo_board(gnugo))
                for peer in (engine, gnugo):
                    peer.ok("play %s %s" % (colour, move))
                expected = gnugo_board(gnugo)
                if move != "pass" and len(expected) <= before:
                    captures += 1
                self.assertEqual(engine_board(engine, size), expected,
                                 "after move %d (%s %s)" % (number + 1, colour, move))
                colour = "w" if colour == "b" else "b"
            self.assertGreater(captures, 0, "the game should have captured stones")

    def test_9x9_random_games(self):
        for seed in range(2):
            with self.subTest(seed=seed):
                self.play_random_game(9, 250, seed)

    def test_19x19_random_game(self):
        self.play_random_game(19, 400, 7)


if __name__ == "__main__":
    unittest.main()
