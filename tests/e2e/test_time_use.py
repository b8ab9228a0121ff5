"""How long genmove thinks under each time system, as a controller sets it."""

import re
import time
import unittest

from gtp_engine import GtpEngine, test_data

ARGS = ("--gtp", "--noponder", "--threads", "1")
BEST_VISITS = re.compile(rb"====================================\n(\d+) visits, score")


def best_move_visits(engine):
    """The visits of the chosen move in the search's report on standard error."""
    report = engine.read_stderr_until(BEST_VISITS)
    return int(BEST_VISITS.findall(report)[-1])


class TimeUse(unittest.TestCase):
    def test_no_time_limit_still_answers(self):
        # Each used to give a budget of 31 days; the search now stops at a
        # fixed budget. The engines think at the same time.
        settings = ["time_settings 0 1 0", "kgs-time_settings canadian 1 2 0",
                    "kgs-time_settings byoyomi 0 5 0", "kgs-time_settings none"]
        engines = [GtpEngine(ARGS) for _ in settings]
        try:
            for engine, line in zip(engines, settings):
                engine.ok("boardsize 9")
                engine.ok(line)
                engine.send("genmove b")
            started = time.monotonic()
            for engine, line in zip(engines, settings):
                with self.subTest(line=line):
                    reply = engine.read_reply(timeout=60)
                    self.assertTrue(reply.startswith(b"= "), reply)
            self.assertLess(time.monotonic() - started, 40)
        finally:
            for engine in engines:
                engine.kill()

    def test_byo_yomi_without_main_time_or_time_left_searches(self):
        # One stone per 3 s period: the first move used to get a budget of 0
        # and a single simulation.
        with GtpEngine(ARGS) as engine:
            engine.ok("boardsize 9")
            engine.ok("time_settings 0 3 1")
            engine.ok("genmove b", timeout=30)
            self.assertGreater(best_move_visits(engine), 100)

    def test_periods_use_what_time_left_reports(self):
        # One second left of the current 30 s period: the budget is 0, so the
        # move comes after one simulation instead of 29 s of thinking.
        with GtpEngine(ARGS) as engine:
            engine.ok("boardsize 9")
            engine.ok("kgs-time_settings byoyomi 30 5 3")
            engine.ok("time_left b 1 1")
            engine.ok("genmove b", timeout=20)
            self.assertLess(best_move_visits(engine), 50)

    def test_loadsgf_keeps_the_time_settings(self):
        # A load used to bring back the default 30 minutes, and genmove then
        # thought for longer than the whole 20 s game.
        with GtpEngine(ARGS) as engine:
            engine.ok("time_settings 20 0 0")
            engine.ok("time_left b 5 0")
            engine.ok("loadsgf %s 60" % test_data("sgf/tygem-sample.sgf"))
            engine.ok("showboard")
            clocks = engine.read_stderr_until(rb"White time:[^\n]*\n").decode()
            self.assertIn("Black time: 00:00:20\n", clocks)
            self.assertIn("White time: 00:00:20\n", clocks)
            engine.ok("genmove w", timeout=20)


if __name__ == "__main__":
    unittest.main()
