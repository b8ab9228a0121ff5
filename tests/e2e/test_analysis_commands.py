"""Scores, status lists, influence and bench through GTP."""

import re
import unittest

from gtp_engine import GtpEngine, run_session

# A finished 5x5 game: black owns the left three columns, white the right two.
FINISHED_5X5 = ["boardsize 5", "komi 0.5"] + [
    "play b c%d" % row for row in range(1, 6)] + [
    "play w d%d" % row for row in range(1, 6)]


class AnalysisCommands(unittest.TestCase):
    def test_scores_of_a_finished_position(self):
        with GtpEngine() as engine:
            for line in FINISHED_5X5:
                engine.ok(line)
            # Black 15 points, white 10, komi 0.5.
            self.assertEqual(engine.ok("final_score"), "B+4.5")
            # The quick count takes stones and one-point eyes only: 5 - 5 - 0.5.
            self.assertEqual(engine.ok("mc_score"), "W+0.5")
            self.assertEqual(engine.ok("final_status_list dead"), "")
            self.assertEqual(engine.ok("final_status_list seki"), "")
            self.assertEqual(engine.ok("final_status_list"), "")

    def test_alive_list_is_sorted_one_string_per_line(self):
        with GtpEngine() as engine:
            for line in ("play b d4", "play b d5", "play b q16", "play w c3"):
                engine.ok(line)
            lines = engine.ok("final_status_list alive").split("\n")
            self.assertEqual(lines, sorted(lines))
            self.assertIn("q16", lines)
            self.assertTrue(any(set(line.split()) == {"d4", "d5"} for line in lines), lines)

    def test_influence_replies_before_the_map(self):
        out, _, status = run_session(["boardsize 5", "play b c3", "influence"],
                                     merge_stderr=True)
        self.assertEqual(status, 0)
        rest = out.split(b"= \n\n" * 3, 1)[1]
        rows = rest.decode().splitlines()[:5]
        self.assertTrue(all(re.fullmatch(r"([XwxbOo.] ){5}", row) for row in rows), rows)
        self.assertIn("X", rows[2])

    def test_bench_sends_no_reply_and_clears_the_game(self):
        out, err, status = run_session(["boardsize 5", "play b c3", "bench", "mc_score"])
        self.assertEqual(status, 0)
        self.assertEqual(out, b"= \n\n= \n\n= W+7.5\n\n")
        self.assertRegex(err.decode(), r"games in .* seconds -> \d+ g/s\nAvg Len: ")


if __name__ == "__main__":
    unittest.main()
