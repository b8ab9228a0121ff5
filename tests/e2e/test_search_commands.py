"""genmove, pondering and free handicap as a controller drives them."""

import time
import unittest

from gtp_engine import GtpEngine

FAST = ("--gtp", "--playouts", "2000")
LEGAL_TEXT = r"^([a-hj-t]([1-9]|1[0-9])|pass|resign)$"


class SearchCommands(unittest.TestCase):
    def test_genmove_failures(self):
        with GtpEngine(FAST + ("--noponder",)) as engine:
            self.assertEqual(engine.command("genmove"), (False, "syntax not understood"))
            self.assertEqual(engine.command("genmove x"), (False, "syntax error"))
            self.assertEqual(engine.command("kgs-genmove_cleanup"), (False, "syntax not understood"))
            self.assertEqual(engine.command("place_free_handicap x"), (False, "syntax not understood"))
            self.assertEqual(engine.command("place_free_handicap -2"), (False, "syntax not understood"))

    def test_genmove_plays_and_ponders_until_the_next_command(self):
        with GtpEngine(FAST) as engine:
            engine.ok("boardsize 9")
            move = engine.ok("genmove b")
            self.assertRegex(move, LEGAL_TEXT)
            # Pondering runs now; the next command must be answered at once.
            started = time.monotonic()
            self.assertEqual(engine.ok("name"), "Vexlo")
            self.assertLess(time.monotonic() - started, 10)
            if move not in ("pass", "resign"):
                self.assertEqual(engine.command("play w " + move), (False, "illegal move"))
            self.assertRegex(engine.ok("kgs-genmove_cleanup w"), LEGAL_TEXT)

    def test_a_networked_genmove_keeps_to_its_threads(self):
        # The network's CPU device is held to --threads compute units: the
        # whole process uses about 2 cores, not every core of the machine.
        # A loose bound on CPU over wall time, not a timing.
        with GtpEngine(("--gtp", "--threads", "2", "--noponder", "--playouts", "3000")) as engine:
            for line in ("boardsize 19", "play b k10", "play w c3", "play b r17", "play w e10", "play b o4",
                         "play w g15"):
                engine.ok(line)
            cpu, wall = engine.cpu_seconds(), time.monotonic()
            engine.ok("genmove b", timeout=300)
            cores = (engine.cpu_seconds() - cpu) / (time.monotonic() - wall)
            self.assertLess(cores, 2.5)

    def test_closing_input_while_pondering_exits_with_status_1(self):
        with GtpEngine(FAST) as engine:
            engine.ok("boardsize 9")
            engine.ok("genmove b")
            time.sleep(0.5)
            self.assertEqual(engine.close(), 1)
            self.assertIn(b"Nothing at other end - exiting", engine.stderr(settle=0))

    def test_free_handicap_answers_the_stones(self):
        with GtpEngine(FAST + ("--noponder",)) as engine:
            stones = engine.ok("place_free_handicap 4").split()
            self.assertEqual(len(stones), 4)
            for stone in stones:
                self.assertEqual(engine.command("play w " + stone), (False, "illegal move"))


if __name__ == "__main__":
    unittest.main()
