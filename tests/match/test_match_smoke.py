"""A short real match: the engine against itself, two games at once, then
resumed; and two handicap games against GNU Go. The records are checked
against GNU Go, which loads every SGF and scores it again."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
MATCH = os.path.join(HERE, "..", "..", "bench", "match.py")
GNUGO = "/usr/games/gnugo"
# The byo-yomi of 2 s leaves the engine 1 s after its lag buffer; the
# playout limit ends its moves long before.
ENGINE = "%s --gtp --threads 1 --noponder --playouts 100" % os.environ.get("VEXLO_BINARY", "")
WEAK_GNUGO = GNUGO + " --mode gtp --chinese-rules --level 1"


def gnugo_score(sgf_path):
    run = subprocess.run([GNUGO, "--mode", "gtp", "--chinese-rules"], text=True, timeout=120,
                         input="loadsgf %s\nfinal_score\nquit\n" % sgf_path, capture_output=True)
    return re.findall(r"^= (\S+)", run.stdout, re.M)[-1]


def signed_margin(result):
    """B+3.5 is 3.5, W+3.5 is -3.5, a draw 0."""
    if result == "0":
        return 0.0
    return float(result[2:]) * (1 if result[0] == "B" else -1)


@unittest.skipUnless(os.access(GNUGO, os.X_OK), "GNU Go is not installed")
class MatchSmokeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.results = os.path.join(self.folder.name, "r.jsonl")
        self.sgf = os.path.join(self.folder.name, "sgf")

    def tearDown(self):
        self.folder.cleanup()

    def match(self, *options):
        run = subprocess.run([sys.executable, MATCH, "--engine", ENGINE, "--size", "9", "--seconds", "2",
                              "--parallel", "2", "--results", self.results, "--sgf", self.sgf, *options],
                             capture_output=True, text=True, timeout=600)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run.stdout

    def records(self):
        with open(self.results) as f:
            lines = [json.loads(line) for line in f]
        return {r["game"]: r for r in lines[1:]}

    def check_sgf(self, record, handicap=0):
        path = os.path.join(self.sgf, "game%04d.sgf" % record["game"])
        with open(path) as f:
            sgf = f.read()
        self.assertIn("RE[%s]" % record["result"], sgf)
        self.assertEqual(len(re.findall(r";[BW]\[", sgf)), record["moves"])
        if record["end"] == "score":
            # GNU Go gives a loaded record no handicap compensation; the
            # referee, which placed the stones, gives white one point each.
            margin = signed_margin(gnugo_score(path)) - handicap
            self.assertEqual(signed_margin(record["result"]), margin)
        return sgf

    def test_self_play_resumed(self):
        out = self.match("--opponent", ENGINE, "--games", "4")
        self.assertIn("of 4 = ", out)
        self.assertEqual(sorted(self.records()), [1, 2, 3, 4])
        out = self.match("--opponent", ENGINE, "--games", "6")
        self.assertIn("4 games already played, 2 to play", out)
        self.assertEqual(len(re.findall(r"^game \d", out, re.M)), 2)
        records = self.records()
        with open(self.results) as f:
            self.assertEqual(len(f.readlines()), 7)
        self.assertEqual([records[g]["black"] for g in range(1, 7)], ["engine", "opponent"] * 3)
        for record in records.values():
            self.assertNotEqual(record["end"], "forfeit", record)
            self.assertIn("KM[7.5]", self.check_sgf(record))

    def test_handicap_against_gnugo(self):
        out = self.match("--opponent", WEAK_GNUGO, "--games", "2", "--handicap", "3")
        self.assertIn("9x9 komi 0.5, handicap 3 for the opponent", out)
        records = self.records()
        self.assertEqual(sorted(records), [1, 2])
        for record in records.values():
            self.assertEqual(record["black"], "opponent")
            self.assertNotEqual(record["end"], "forfeit", record)
            sgf = self.check_sgf(record, handicap=3)
            self.assertIn("KM[0.5]", sgf)
            self.assertIn("HA[3]AB[cc][gc][cg]", sgf)
            self.assertIn("PB[GNU Go 3.8]", sgf)
            self.assertRegex(sgf, r"\n;W\[")


if __name__ == "__main__":
    unittest.main()
