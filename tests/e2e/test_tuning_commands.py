"""genesplit and genetune through the real binary, in a scratch folder."""

import os
import re
import subprocess
import tempfile
import time
import unittest

from gtp_engine import engine_binary, run_session, test_data

SAMPLE = test_data("sgf/tygem-sample.sgf")
ARGS = ("--gtp", "--noponder", "--threads", "2", "--playouts", "64")


def first_games(count):
    with open(SAMPLE) as sample:
        games = re.findall(r"\(;.*?\)\s*", sample.read(), re.S)
    return "".join(games[:count])


class TuningCommands(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.previous = os.getcwd()
        os.chdir(self.folder.name)

    def tearDown(self):
        os.chdir(self.previous)
        self.folder.cleanup()

    def test_genesplit_files_games_by_the_search(self):
        os.makedirs("win")
        os.makedirs("loss")
        with open("games.sgf", "w") as out:
            out.write(first_games(3))
        out, err, status = run_session(["1 genesplit games.sgf"], ARGS, timeout=600)
        self.assertEqual(status, 0)
        self.assertEqual(out, b"=1 \n\n")
        err = err.decode()
        self.assertEqual(err.count("Total games in file: 3\n"), 1)
        self.assertEqual(err.count("GENETIC moving to next game\n"), 3)
        dumped = err.count("Dumping WIN\n") + err.count("Dumping LOSS\n")
        saved = sorted(os.listdir("win") + os.listdir("loss"))
        self.assertEqual(len(saved), dumped)
        for name in saved:
            self.assertRegex(name, r"^[123]\.sgf$")

    def test_genesplit_refuses_without_folders_or_file(self):
        cases = [(None, "genesplit games.sgf", "Cannot write win/ and loss/"),
                 ("win", "genesplit missing.sgf", "Error opening file")]
        for folder, line, message in cases:
            with self.subTest(line=line):
                if folder:
                    os.makedirs(folder, exist_ok=True)
                    os.makedirs("loss", exist_ok=True)
                with open("games.sgf", "w") as out:
                    out.write(first_games(1))
                out, _, _ = run_session([line, "showboard"], ARGS)
                self.assertTrue(out.startswith(("? %s\n\n" % message).encode()), out)

    def test_genetune_without_positions_fails_at_once(self):
        out, err, _ = run_session(["genetune"], ARGS)
        self.assertEqual(out, b"? No tuning positions\n\n")
        self.assertIn(b"Loaded 0 winning, 0 losing positions, 0 drawn\n", err)
        self.assertNotIn(b"Filling pool", err)

    def test_genetune_measures_the_loaded_positions(self):
        os.makedirs("win")
        with open(os.path.join("win", "1.sgf"), "w") as out:
            out.write(first_games(1))
        with subprocess.Popen([engine_binary(), *ARGS], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) as engine:
            engine.stdin.write(b"genetune\n")
            engine.stdin.flush()
            seen = b""
            deadline = time.time() + 120
            while b"Pool 1\n" not in seen and time.time() < deadline:
                chunk = os.read(engine.stderr.fileno(), 4096)
                if not chunk:
                    break
                seen += chunk
            engine.kill()
        self.assertIn(b"Loaded 1 winning, 0 losing positions, 0 drawn\n", seen)
        self.assertRegex(seen, rb"Starting MSE: \d\.\d{6}\n")
        self.assertIn(b"Filling pool of 500 entries...done\nGetting pool errors...\n", seen)
        self.assertRegex(seen, rb"MSE: \d\.\d{6} BMSE: \d\.\d{6} Pool 0\n")


if __name__ == "__main__":
    unittest.main()
