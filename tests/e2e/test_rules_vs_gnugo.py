"""Rules cross-check: random games played in the engine and in GNU Go,
comparing every point of the board after every move and, for moves that
break the rules (suicide, the ko recapture), that both refuse them."""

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


def start_pair(size):
    engine = GtpEngine()
    gnugo = GtpEngine(["--mode", "gtp", "--chinese-rules"], program=GNUGO)
    for peer in (engine, gnugo):
        peer.ok("boardsize %d" % size)
        peer.ok("clear_board")
    return engine, gnugo


@unittest.skipUnless(os.access(GNUGO, os.X_OK), "GNU Go is not installed")
class RulesAgainstGnuGo(unittest.TestCase):
    def play_random_game(self, size, moves, seed):
        rng = random.Random(seed)
        engine, gnugo = start_pair(size)
        with engine, gnugo:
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

    def play_ko_game(self, size, moves, seed):
        """Dense play on a small board, where single-stone captures are
        common: right after one, and after passes, the point is tried again,
        and now and then a suicide. The engine must accept or refuse each
        move as GNU Go does."""
        rng = random.Random(seed)
        engine, gnugo = start_pair(size)
        with engine, gnugo:
            colour = "b"
            retakes = {True: 0, False: 0}
            captured_at, age = None, 0
            for number in range(moves):
                before = gnugo_board(gnugo)
                legal = gnugo.ok("all_legal " + colour).lower().split()
                empty = ["%s%d" % (COLUMNS[x], y + 1) for x in range(size) for y in range(size)
                         if "%s%d" % (COLUMNS[x], y + 1) not in before]
                refused = [point for point in empty if point not in legal]
                roll = rng.random()
                if captured_at in empty and age <= 4 and roll < 0.6:
                    tries = [captured_at]
                elif refused and roll < 0.15:
                    tries = [rng.choice(refused)]
                else:
                    tries = []
                tries.append("pass" if not legal or rng.random() < 0.3 else rng.choice(legal))
                for move in tries:
                    answers = [peer.command("play %s %s" % (colour, move))[0]
                               for peer in (engine, gnugo)]
                    self.assertEqual(answers[0], answers[1],
                                     "move %d: play %s %s" % (number + 1, colour, move))
                    if move == captured_at:
                        retakes[answers[1]] += 1
                    if answers[1]:
                        break
                after = gnugo_board(gnugo)
                self.assertEqual(engine_board(engine, size), after,
                                 "after move %d (%s %s)" % (number + 1, colour, move))
                taken = [point for point in before if point not in after]
                if len(taken) == 1:
                    captured_at, age = taken[0], 0
                else:
                    age += 1
                colour = "w" if colour == "b" else "b"
            # Both kinds of retake happened: refused as a ko, and accepted.
            self.assertGreater(retakes[False], 0)
            self.assertGreater(retakes[True], 0)

    def test_ko_games_with_passes(self):
        # Fewer moves than the engine's limit of ten a point.
        for size, seed in ((5, 1), (7, 2)):
            with self.subTest(size=size, seed=seed):
                self.play_ko_game(size, 240, seed)

    def test_9x9_random_games(self):
        for seed in range(2):
            with self.subTest(seed=seed):
                self.play_random_game(9, 250, seed)

    def test_19x19_random_game(self):
        self.play_random_game(19, 400, 7)


if __name__ == "__main__":
    unittest.main()
