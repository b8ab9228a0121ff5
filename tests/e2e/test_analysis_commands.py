"""Scores, status lists, influence and bench through GTP."""

import re
import unittest

from gtp_engine import GtpEngine, run_session
from test_rules_vs_gnugo import COLUMNS, engine_board

# A finished 5x5 game: black owns the left three columns, white the right two.
FINISHED_5X5 = ["boardsize 5", "komi 0.5"] + [
    "play b c%d" % row for row in range(1, 6)] + [
    "play w d%d" % row for row in range(1, 6)]

# A finished 9x9 handicap game whose judgement used to move between calls:
# the white group a9-d9, the black stone d5 and others are in question.
HANDICAP_GAME = ["boardsize 9", "komi 7.5", "fixed_handicap 2"] + ["play " + move for move in (
    "w d4, b d3, w f4, b e3, w f6, b f7, w e7, b e8, w d7, b d8, w c8, b g2, w g6, b h4, w h7, "
    "b h8, w h5, b j7, w c4, b h6, w g4, b j5, w f2, b f3, w g3, b h2, w b3, b b2, w a3, b h3, "
    "w c2, b b1, w d2, b e2, w e1, b f1, w e4, b f2, w d9, b f9, w g5, b a2, w b5, b e9, w c9, "
    "b c7, w b8, b b7, w a9, b c6, w d6, b d5, w e6, b a7, w f8, b g8, w pass, b pass").split(", ")]


def area_score(stones, size, compensation):
    """Black's area minus white's (stones and the empty points only one
    colour reaches), minus the compensation."""
    points = {"%s%d" % (COLUMNS[x], y + 1): (x, y) for x in range(size) for y in range(size)}
    colour_at = {points[vertex]: colour for vertex, colour in stones.items()}
    score = 0
    for start in points.values():
        if start in colour_at:
            score += 1 if colour_at[start] == "b" else -1
            continue
        seen, todo, reached = {start}, [start], set()
        while todo:
            x, y = todo.pop()
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if not (0 <= n[0] < size and 0 <= n[1] < size):
                    continue
                if n in colour_at:
                    reached.add(colour_at[n])
                elif n not in seen:
                    seen.add(n)
                    todo.append(n)
        if reached == {"b"}:
            score += 1
        elif reached == {"w"}:
            score -= 1
    return score - compensation


def score_text(score):
    return "B+%.1f" % score if score > 0.1 else "W+%.1f" % -score if score < -0.1 else "0"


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

    def test_judgement_is_a_function_of_the_position(self):
        """final_score, final_status_list and the record's result are the
        same at every call, in every process and after more passes, and the
        score is the area count without the stones of the dead list."""
        answers = []
        for _ in range(2):
            with GtpEngine(("--gtp", "--playouts", "2000")) as engine:
                for line in HANDICAP_GAME:
                    engine.ok(line)
                for call in range(4):
                    if call == 3:
                        engine.ok("play w pass")
                        engine.ok("play b pass")
                    record = engine.ok("printsgf")
                    answers.append((engine.ok("final_score"),
                                    *(engine.ok("final_status_list " + status)
                                      for status in ("dead", "alive", "seki")),
                                    re.search(r"RE\[([^]]*)\]", record).group(1)))
                stones = engine_board(engine, 9)
        self.assertEqual(set(answers), {answers[0]})
        score, dead, alive, seki, result = answers[0]
        self.assertEqual(result, score)
        dead_stones = set(dead.split())
        self.assertFalse(dead_stones & set(alive.split()))
        self.assertEqual(dead_stones | set(alive.split()) | set(seki.split()), set(stones))
        left = {vertex: colour for vertex, colour in stones.items() if vertex not in dead_stones}
        self.assertEqual(score, score_text(area_score(left, 9, 7.5 + 2)))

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
