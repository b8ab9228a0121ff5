"""The match tool's statistics: Elo, its interval and the SPRT."""

import math
import random
import unittest

import match_stats as ms


class EloTest(unittest.TestCase):
    def test_elo_of_score(self):
        for rate, elo in ((0.5, 0.0), (0.75, 190.85), (0.25, -190.85), (10 / 11, 400.0)):
            self.assertAlmostEqual(ms.elo_from_score(rate), elo, places=2)
        self.assertEqual(ms.elo_from_score(1.0), math.inf)
        self.assertEqual(ms.elo_from_score(0.0), -math.inf)
        for elo in (-300.0, 0.0, 15.0, 250.0):
            self.assertAlmostEqual(ms.elo_from_score(ms.expected_score(elo)), elo)

    def test_draws_count_half(self):
        self.assertEqual(ms.score(3, 2, 1), 0.75 - 1 / 12)
        self.assertIsNone(ms.score(0, 0, 0))
        self.assertEqual(ms.elo_interval(1, 2, 1), ms.elo_interval(2, 0, 2))

    def test_interval_is_wilson_of_the_score(self):
        # Wilson's 95% interval of 15 in 20 is 0.5313 to 0.8881.
        elo, low, high = ms.elo_interval(15, 0, 5)
        self.assertAlmostEqual(elo, ms.elo_from_score(0.75))
        self.assertAlmostEqual(low, ms.elo_from_score(0.5313), delta=0.5)
        self.assertAlmostEqual(high, ms.elo_from_score(0.8881), delta=0.5)

    def test_interval_at_the_edges(self):
        self.assertIsNone(ms.elo_interval(0, 0, 0))
        elo, low, high = ms.elo_interval(20, 0, 0)
        self.assertEqual((elo, high), (math.inf, math.inf))
        self.assertAlmostEqual(low, ms.elo_from_score(0.8389), delta=0.5)
        elo, low, high = ms.elo_interval(0, 0, 20)
        self.assertEqual((elo, low), (-math.inf, -math.inf))
        self.assertLess(high, 0)

    def test_interval_narrows_with_games(self):
        widths = [high - low for _, low, high in (ms.elo_interval(6 * n, 0, 4 * n) for n in (1, 10, 100))]
        self.assertGreater(widths[0], widths[1])
        self.assertGreater(widths[1], widths[2])

    def test_format(self):
        self.assertEqual([ms.format_elo(v) for v in (math.inf, -math.inf, 12.4, -7.6, -0.2)],
                         ["+inf", "-inf", "+12", "-8", "+0"])


class SprtTest(unittest.TestCase):
    def test_bounds(self):
        lower, upper = ms.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(lower, -2.944, places=3)
        self.assertAlmostEqual(upper, 2.944, places=3)
        lower, upper = ms.sprt_bounds(0.05, 0.10)
        self.assertAlmostEqual(lower, math.log(0.10 / 0.95))
        self.assertAlmostEqual(upper, math.log(0.90 / 0.05))

    def test_decisions(self):
        bounds = ms.sprt_bounds(0.05, 0.05)
        cases = [
            # wins, draws, losses, decision for elo0 0, elo1 15
            (0, 0, 0, None),
            (60, 0, 40, None),
            (550, 0, 450, "H1"),   # 55% over 1000 games
            (500, 0, 500, None),
            (2000, 0, 2000, "H0"),  # an even score over 4000 games
            (1000, 2000, 1000, "H0"),
        ]
        for wins, draws, losses, decision in cases:
            llr = ms.sprt_llr(wins, draws, losses, 0, 15)
            self.assertEqual(ms.sprt_decision(llr, bounds), decision, (wins, draws, losses, llr))
        self.assertEqual(ms.sprt_llr(0, 0, 0, 0, 15), 0.0)
        self.assertAlmostEqual(ms.sprt_llr(3, 2, 1, 0, 15), ms.sprt_llr(4, 0, 2, 0, 15))

    def run_sprt(self, rng, true_elo, elo0, elo1, bounds):
        p = ms.expected_score(true_elo)
        wins = losses = 0
        while True:
            if rng.random() < p:
                wins += 1
            else:
                losses += 1
            decision = ms.sprt_decision(ms.sprt_llr(wins, 0, losses, elo0, elo1), bounds)
            if decision:
                return decision

    def test_error_rates(self):
        # Played out many times, the test accepts the wrong hypothesis in
        # about alpha (beta) of the matches, and no more.
        rng = random.Random(17)
        bounds = ms.sprt_bounds(0.05, 0.05)
        runs = 300
        for true_elo, wrong in ((0, "H1"), (40, "H0")):
            errors = sum(self.run_sprt(rng, true_elo, 0, 40, bounds) == wrong for _ in range(runs))
            self.assertLess(errors / runs, 0.09, (true_elo, errors))
        strong = sum(self.run_sprt(rng, 150, 0, 40, bounds) == "H1" for _ in range(100))
        self.assertGreaterEqual(strong, 99)


if __name__ == "__main__":
    unittest.main()
