"""The match tool's results file (resume) and its colour schedule."""

import io
import json
import os
import tempfile
import unittest
from contextlib import redirect_stderr

from match import ENGINE, OPPONENT, black_side
from match_results import ResultsError, ResultsFile

SETTINGS = {"engine": "a", "opponent": "b", "size": 9, "komi": 7.5, "handicap": 0, "seconds": 1}


def record(game, winner=ENGINE):
    return {"game": game, "black": black_side(game, 0), "winner": winner, "result": "B+R"}


class ResultsFileTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "m.jsonl")

    def tearDown(self):
        self.folder.cleanup()

    def test_games_survive_a_restart(self):
        first = ResultsFile(self.path, SETTINGS)
        for g in (1, 3, 2):
            first.append(record(g, ENGINE if g != 2 else OPPONENT))
        again = ResultsFile(self.path, dict(SETTINGS))
        self.assertEqual(again.records, first.records)
        self.assertEqual(sorted(again.records), [1, 2, 3])
        again.append(record(4))
        self.assertEqual(sorted(ResultsFile(self.path, SETTINGS).records), [1, 2, 3, 4])

    def test_other_settings_are_refused(self):
        ResultsFile(self.path, SETTINGS).append(record(1))
        with self.assertRaisesRegex(ResultsError, "komi was 7.5, now 0.5"):
            ResultsFile(self.path, dict(SETTINGS, komi=0.5))
        with open(self.path) as f:
            self.assertEqual(len(f.readlines()), 2)

    def test_a_cut_last_line_is_dropped_and_appends_stay_whole(self):
        results = ResultsFile(self.path, SETTINGS)
        results.append(record(1))
        with open(self.path, "a") as f:
            f.write(json.dumps(record(2))[:20])
        with redirect_stderr(io.StringIO()) as err:
            resumed = ResultsFile(self.path, SETTINGS)
        self.assertIn("unfinished last line", err.getvalue())
        self.assertEqual(sorted(resumed.records), [1])
        resumed.append(record(2))
        self.assertEqual(sorted(ResultsFile(self.path, SETTINGS).records), [1, 2])

    def test_a_file_cut_inside_its_settings_line_starts_again(self):
        with open(self.path, "w") as f:
            f.write('{"match": {"eng')
        with redirect_stderr(io.StringIO()):
            ResultsFile(self.path, SETTINGS).append(record(1))
        self.assertEqual(sorted(ResultsFile(self.path, SETTINGS).records), [1])

    def test_other_files_are_refused(self):
        for text in ("game 1: won\n", '{"game": 1}\n'):
            with open(self.path, "w") as f:
                f.write(text)
            with self.assertRaisesRegex(ResultsError, "not a results file"):
                ResultsFile(self.path, SETTINGS)

    def test_without_a_path_nothing_is_written(self):
        results = ResultsFile(None, SETTINGS)
        results.append(record(1))
        self.assertEqual(list(results.records), [1])
        self.assertEqual(os.listdir(self.folder.name), [])


class ColourTest(unittest.TestCase):
    def test_colours_alternate_by_game_number(self):
        self.assertEqual([black_side(g, 0) for g in range(1, 7)],
                         [ENGINE, OPPONENT, ENGINE, OPPONENT, ENGINE, OPPONENT])

    def test_the_opponent_takes_the_handicap(self):
        self.assertEqual({black_side(g, h) for g in range(1, 7) for h in (2, 5, 9)}, {OPPONENT})


if __name__ == "__main__":
    unittest.main()
