"""The simple ko after a pass, as the search sees it, and the move limit that
bounds a game's memory."""

import re
import unittest

from gtp_engine import GtpEngine

# 5x5: black has just taken the ko at c1 (white b1 captured) and white has
# passed. Every other empty point is an eye, so black's only stone move is
# the ko point b1.
KO_AFTER_PASS = (
    ["boardsize 5"]
    + ["play b " + v for v in ("a1", "a2", "a3", "a4", "a5", "b2", "b3", "b5", "c3", "c4", "c5")]
    + ["play w " + v for v in ("c2", "d1", "d2", "d3", "d4", "d5", "e2", "e4")]
    + ["play w b1", "play b c1", "play w pass"]
)


def resident_kb(engine):
    with open("/proc/%d/status" % engine.process.pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS line")


class KoAfterAPass(unittest.TestCase):
    def test_search_offers_the_ko_point_after_a_pass(self):
        with GtpEngine(("--gtp", "--noponder", "--threads", "1", "--playouts", "300")) as engine:
            for line in KO_AFTER_PASS:
                engine.ok(line)
            engine.stderr()
            engine.ok("genmove b")
            report = engine.stderr().decode("latin-1")
            self.assertRegex(report, re.compile(r"^\s*b1 -> ", re.M))
            self.assertNotIn("Pass is the only acceptable move", report)


class GameLength(unittest.TestCase):
    def test_move_limit_bounds_memory(self):
        size = 25
        limit = 10 * size * size
        with GtpEngine(("--gtp", "--noponder", "--playouts", "50")) as engine:
            engine.ok("boardsize %d" % size)
            resident = [resident_kb(engine)]
            for number in range(limit):
                self.assertEqual(engine.command("play %s pass" % "bw"[number % 2]), (True, ""),
                                 "pass %d" % (number + 1))
                if number + 1 in (limit // 2, limit):
                    resident.append(resident_kb(engine))
            for line in ("play b pass", "play w a1", "genmove b", "kgs-genmove_cleanup w"):
                self.assertEqual(engine.command(line), (False, "game too long"), line)
            self.assertEqual(engine.command("set_free_handicap a1 b2"), (False, "board not empty"))
            # The history grows by one position a move: the second half of
            # the game takes no more memory than the first.
            first, second = resident[1] - resident[0], resident[2] - resident[1]
            self.assertLess(second, 1.5 * first + 4096, resident)
            # At the limit the game is still whole: step back, play on.
            engine.ok("undo")
            engine.ok("play w a1")
            self.assertEqual(engine.command("play b b1"), (False, "game too long"))


if __name__ == "__main__":
    unittest.main()
