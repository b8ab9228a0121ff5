"""loadsgf and printsgf as a controller uses them."""

import os
import tempfile
import unittest

from gtp_engine import GtpEngine, run_session, test_data

SAMPLE = test_data("sgf/tygem-sample.sgf")


class SgfCommands(unittest.TestCase):
    def test_load_replays_the_main_line_up_to_the_move(self):
        with GtpEngine() as engine:
            engine.ok("loadsgf %s 3" % SAMPLE)
            # The first three moves of the first game: B pd, W dc, B qp.
            record = engine.ok("printsgf")
            self.assertIn(";B[pd];W[dc];B[qp])", record)
            self.assertEqual(engine.command("play b q16"), (False, "illegal move"))
            self.assertEqual(engine.command("play w q16"), (False, "illegal move"))

    def test_errors_leave_the_game_untouched(self):
        with GtpEngine() as engine:
            engine.ok("boardsize 9")
            engine.ok("komi 0.5")
            engine.ok("play b e5")
            before = engine.ok("printsgf")
            for line, message in (("loadsgf /nonexistent/game.sgf", "Error opening file"),
                                  ("loadsgf", "Error opening file"),
                                  ("loadsgf /dev/zero", "Error opening file"),
                                  ("loadsgf /dev/null", "Error opening file")):
                with self.subTest(line=line):
                    self.assertEqual(engine.command(line), (False, message))
                    self.assertEqual(engine.ok("printsgf"), before)

    def test_print_load_round_trip(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine:
            path = os.path.join(folder, "round.sgf")
            engine.ok("loadsgf %s 60" % SAMPLE)
            record = engine.ok("printsgf")
            self.assertEqual(engine.command("printsgf " + path), (True, ""))
            engine.ok("clear_board")
            engine.ok("loadsgf " + path)
            self.assertEqual(engine.ok("printsgf"), record)

    def test_result_is_the_same_each_time(self):
        with GtpEngine() as engine:
            # Open positions, where the playouts judging dead stones disagree.
            for number in (100, 180):
                engine.ok("loadsgf %s %d" % (SAMPLE, number))
                records = {engine.ok("printsgf") for _ in range(4)}
                self.assertEqual(len(records), 1, records)

    def test_printsgf_reply_framing_and_unwritable_file(self):
        out, _, status = run_session(["boardsize 5", "printsgf",
                                      "printsgf /nonexistent/dir/game.sgf"])
        self.assertEqual(status, 0)
        first = out.split(b"= \n\n", 1)[1]
        self.assertTrue(first.startswith(b"= (;"))
        # One empty line ends the reply, and the next reply follows at once.
        self.assertIn(b"\n)\n\n? cannot write file\n\n", first)
        self.assertNotIn(b"\n\n\n", first)


if __name__ == "__main__":
    unittest.main()
