"""loadsgf cross-check: the stones after `loadsgf FILE N` are the same in the
engine and in GNU Go, for real games and for records with setup stones,
handicap, passes and moves out of turn, and for the engine's own records."""

import os
import re
import tempfile
import unittest

from gtp_engine import GtpEngine, test_data
from test_rules_vs_gnugo import GNUGO, engine_board, gnugo_board

# Collections whose every game is checked, each game from a file of its own
# (loadsgf reads the first game of a file).
COLLECTIONS = ("sgf/tygem-sample.sgf", "sgf/tygem-crosscheck.sgf", "tools/tygem_game.sgf")

# Single records, with the move numbers to load; None loads the whole game.
RECORDS = (
    ("sgf/loadsgf/setup-after-root.sgf", (1, 2, 3, 4, 5, 6, None)),
    ("sgf/loadsgf/out-of-turn.sgf", (1, 2, 3, 4, 5, 6, 7, None)),
    ("sgf/loadsgf/handicap-no-moves.sgf", (1, None)),
    ("sgf/loadsgf/handicap-capture.sgf", (1, 5, 7, 8, None)),
    # Move 4 is on an occupied point: the moves before it load.
    ("sgf/loadsgf/illegal-move-later.sgf", (1, 2, 3, 4)),
    # A move in the root comes first; a node's moves count one each, in file
    # order and in the colours they give.
    ("sgf/loadsgf/root-move.sgf", (1, 2, 3, 4, None)),
    ("sgf/loadsgf/root-setup-and-move.sgf", (1, 2, 3, 4, None)),
    ("sgf/loadsgf/moves-in-one-node.sgf", (1, 2, 3, 4, 5, 6, 7, 8, None)),
)


def split_games(text):
    """The games of a collection, each "(;" up to its closing ")"."""
    games, depth, start, in_value, escaped = [], 0, 0, False, False
    for at, c in enumerate(text):
        if in_value:
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == "]":
                in_value = False
        elif c == "[":
            in_value = True
        elif c == "(":
            if depth == 0:
                start = at
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                games.append(text[start:at + 1])
    return games


def move_count(record):
    return len(re.findall(r";\s*[BW]\[", record))


def board_size(record):
    match = re.search(r"SZ\[(\d+)\]", record)
    return int(match.group(1)) if match else 19


@unittest.skipUnless(os.access(GNUGO, os.X_OK), "GNU Go is not installed")
class LoadSgfAgainstGnuGo(unittest.TestCase):
    def cross_check(self, engine, gnugo, path, record, numbers):
        size = board_size(record)
        for number in numbers:
            line = "loadsgf %s" % path if number is None else "loadsgf %s %d" % (path, number)
            with self.subTest(file=os.path.basename(path), number=number):
                gnugo.ok(line)
                engine.ok(line)
                self.assertEqual(engine_board(engine, size), gnugo_board(gnugo))

    def test_stones_agree(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine, \
                GtpEngine(["--mode", "gtp", "--chinese-rules"], program=GNUGO) as gnugo:
            checked = 0
            for collection in COLLECTIONS:
                with open(test_data(collection), encoding="latin-1") as f:
                    games = split_games(f.read())
                for index, record in enumerate(games):
                    path = os.path.join(folder, "%s-%d.sgf" % (os.path.basename(collection), index))
                    with open(path, "w", encoding="latin-1") as f:
                        f.write(record)
                    moves = move_count(record)
                    numbers = (1, 2, 3, 60, moves // 2, moves, moves + 1, moves + 50, None)
                    self.cross_check(engine, gnugo, path, record, numbers)
                    checked += 1
            for name, numbers in RECORDS:
                with open(test_data(name), encoding="latin-1") as f:
                    record = f.read()
                self.cross_check(engine, gnugo, test_data(name), record, numbers)
            self.assertGreater(checked, 20)

    def test_engine_record_of_a_loaded_game_keeps_every_move(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine, \
                GtpEngine(["--mode", "gtp", "--chinese-rules"], program=GNUGO) as gnugo:
            for name, numbers in RECORDS:
                if None not in numbers:
                    continue
                with self.subTest(file=os.path.basename(name)):
                    path = os.path.join(folder, os.path.basename(name))
                    engine.ok("loadsgf " + test_data(name))
                    engine.ok("printsgf " + path)
                    gnugo.ok("loadsgf " + test_data(name))
                    expected = gnugo_board(gnugo)
                    gnugo.ok("loadsgf " + path)
                    self.assertEqual(gnugo_board(gnugo), expected)

    def test_free_handicap_game_keeps_its_score_and_stones(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine, \
                GtpEngine(["--mode", "gtp", "--chinese-rules"], program=GNUGO) as gnugo:
            path = os.path.join(folder, "free.sgf")
            for line in ("boardsize 9", "komi 0.5", "set_free_handicap c3 g7", "play w e5"):
                engine.ok(line)
            self.assertEqual(engine.ok("final_score"), "W+1.5")
            engine.ok("printsgf " + path)
            engine.ok("clear_board")
            engine.ok("loadsgf " + path)
            self.assertEqual(engine.ok("final_score"), "W+1.5")
            gnugo.ok("loadsgf " + path)
            self.assertEqual(engine_board(engine, 9), gnugo_board(gnugo))
            self.assertEqual(gnugo_board(gnugo), {"c3": "b", "g7": "b", "e5": "w"})


if __name__ == "__main__":
    unittest.main()
