"""The match tool against scripted players: the referee's rulings, the
cleanup of disputed dead stones, the time commands, and the stops of the
SPRT and of --first-to."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MATCH = os.path.join(HERE, "..", "..", "bench", "match.py")
FAKE = os.path.join(HERE, "fake_player.py")
GNUGO = "/usr/games/gnugo"


def fake(moves="", dead="", log=""):
    return " ".join([sys.executable, FAKE, moves or ",", dead or '""', log]).strip()


# GNU Go judges a small board fast: the games are played on 5x5.


@unittest.skipUnless(os.access(GNUGO, os.X_OK), "GNU Go is not installed")
class RefereeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def match(self, engine, opponent, *options):
        run = subprocess.run([sys.executable, MATCH, "--engine", engine, "--opponent", opponent,
                              "--results", self.path("r.jsonl"), "--sgf", self.path("sgf"),
                              "--size", "5", "--seconds", "1", *options],
                             capture_output=True, text=True, timeout=300)
        return run.returncode, run.stdout, run.stderr

    def records(self):
        with open(self.path("r.jsonl")) as f:
            return [json.loads(line) for line in f][1:]

    def sgf(self, game):
        with open(self.path("sgf/game%04d.sgf" % game)) as f:
            return f.read()

    def test_an_illegal_move_loses(self):
        status, out, err = self.match(fake("c3"), fake("c3"), "--games", "1")
        self.assertEqual(status, 0, err)
        [game] = self.records()
        self.assertEqual((game["result"], game["winner"], game["end"]), ("B+F", "engine", "forfeit"))
        self.assertIn("opponent played the illegal move 'c3'", game["note"])
        self.assertIn("RE[B+F]", self.sgf(1))
        self.assertTrue(self.sgf(1).rstrip().endswith(";B[cc])"))

    def test_a_player_that_dies_loses_and_the_match_goes_on(self):
        status, out, err = self.match(fake(), fake("exit"), "--games", "2")
        self.assertEqual(status, 0, err)
        self.assertEqual([(g["black"], g["result"], g["winner"]) for g in self.records()],
                         [("engine", "B+F", "engine"), ("opponent", "W+F", "engine")])
        self.assertIn("engine 2 wins, 0 draws, 0 losses of 2", out)

    def test_cpu_seconds_count_the_processes_a_player_starts(self):
        status, out, err = self.match(fake("spin"), fake(), "--games", "1")
        self.assertEqual(status, 0, err)
        [game] = self.records()
        self.assertGreaterEqual(game["time"]["engine"]["cpu"], 0.45)
        self.assertLess(game["time"]["opponent"]["cpu"], 0.3)
        self.assertRegex(out, r"engine time: [0-9.]+ s a move, slowest [0-9.]+ s, cpu [0-9.]+ s a move")

    def test_disputed_dead_stones_are_cleaned_up_before_scoring(self):
        cases = [
            # the engine's dead list, whether the game is played on
            ("C3", True),
            ("", False),
        ]
        for dead, cleanup in cases:
            with self.subTest(dead=dead):
                self.tearDown()
                self.setUp()
                log = self.path("engine.log")
                status, out, err = self.match(fake("c3", dead, log), fake(), "--games", "1")
                self.assertEqual(status, 0, err)
                [game] = self.records()
                self.assertEqual((game["result"], game["end"]), ("B+17.5", "score"))
                with open(log) as f:
                    commands = f.read().splitlines()
                self.assertEqual("kgs-genmove_cleanup black" in commands, cleanup)
                self.assertEqual("dead stones disputed" in game.get("note", ""), cleanup)
                self.assertIn("time_settings 0 1 1", commands)
                first = commands.index("genmove black")
                self.assertEqual(commands[first - 1], "time_left black 1 1")

    def test_handicap_stones_must_match_the_referee(self):
        status, out, err = self.match(fake(), fake(), "--games", "2", "--handicap", "2", "--size", "9")
        self.assertEqual(status, 1)
        self.assertIn("puts handicap stones on", err)
        self.assertEqual(self.records(), [])

    def test_the_sprt_stops_a_decided_match_and_resumes_decided(self):
        options = ("--games", "20", "--elo1", "400")
        status, out, err = self.match(fake(), fake("exit"), *options)
        self.assertEqual(status, 0, err)
        self.assertEqual(len(self.records()), 5)
        self.assertIn("H1 accepted", out)
        status, out, err = self.match(fake(), fake("exit"), *options)
        self.assertIn("5 games already played, 15 to play", out)
        self.assertIn("H1 accepted", out)
        self.assertEqual(len(self.records()), 5)

    def test_first_to_stops_once_the_target_is_reached_or_out_of_reach(self):
        # (engine, opponent, games played, verdict): a player that exits loses each game.
        cases = [(fake(), fake("exit"), 3, "first to 3 of 5: reached"),
                 (fake("exit"), fake(), 3, "first to 3 of 5: out of reach")]
        for engine, opponent, played, verdict in cases:
            with self.subTest(verdict=verdict):
                if os.path.exists(self.path("r.jsonl")):
                    os.remove(self.path("r.jsonl"))
                status, out, err = self.match(engine, opponent, "--games", "5", "--first-to", "3", "--no-sprt")
                self.assertEqual(status, 0, err)
                self.assertEqual(len(self.records()), played)
                self.assertIn(verdict, out)

    def test_a_results_file_of_other_settings_is_refused(self):
        self.match(fake(), fake("exit"), "--games", "1")
        status, out, err = self.match(fake(), fake("exit"), "--games", "1", "--komi", "0.5")
        self.assertEqual(status, 2)
        self.assertIn("komi was 7.5, now 0.5", err)


if __name__ == "__main__":
    unittest.main()
