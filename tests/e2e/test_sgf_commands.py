"""loadsgf and printsgf as a controller uses them."""

import os
import re
import tempfile
import unittest

from gtp_engine import GtpEngine, run_session, test_data

SAMPLE = test_data("sgf/tygem-sample.sgf")


def without_result(record):
    return re.sub(r"RE\[[^]]*\]", "", record)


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
                                  ("loadsgf", "Error opening file")):
                with self.subTest(line=line):
                    self.assertEqual(engine.command(line), (False, message))
                    self.assertEqual(engine.ok("printsgf"), before)

    def test_print_load_round_trip(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine:
            path = os.path.join(folder, "round.sgf")
            engine.ok("loadsgf %s 60" % SAMPLE)
            record = without_result(engine.ok("printsgf"))
            self.assertEqual(engine.command("printsgf " + path), (True, ""))
            engine.ok("clear_board")
            engine.ok("loadsgf " + path)
            # The result is scored with random playouts: compare the rest.
            self.assertEqual(without_result(engine.ok("printsgf")), record)

    def test_printsgf_reply_framing_and_unwritable_file(self):
        out, _, status = run_session(["boardsize 5", "printsgf",
                                      "printsgf /nonexistent/dir/game.sgf"])
        self.assertEqual(status, 0)
        first = out.split(b"= \n\n", 1)[1]
        self.assertTrue(first.startswith(b"= (;"))
        self.assertIn(b")\n\n? cannot write file\n\n", first)


if __name__ == "__main__":
    unittest.main()
