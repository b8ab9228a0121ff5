"""The move limit that bounds a game's memory."""

import unittest

from gtp_engine import GtpEngine

def resident_kb(engine):
    with open("/proc/%d/status" % engine.process.pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS line")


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
