"""loadsgf and printsgf as a controller uses them."""

import errno
import os
import re
import subprocess
import tempfile
import unittest

from gtp_engine import GtpEngine, engine_binary, run_session, test_data

SAMPLE = test_data("sgf/tygem-sample.sgf")
HANDICAP = test_data("sgf/loadsgf/handicap-no-moves.sgf")
BEYOND_9X9 = "SGF komi beyond the board's 81 points"


def moves_of(record):
    return re.findall(r";[BW]\[[a-z]*\]", record)


def small_tmpfs(test):
    """A new folder with a 64 kB tmpfs on it, unmounted and removed at the
    test's end; the test is skipped where mounting is not allowed."""
    folder = tempfile.mkdtemp()
    test.addCleanup(os.rmdir, folder)
    try:
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", folder],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except OSError:
        result = None
    if result is None or result.returncode != 0:
        test.skipTest("cannot mount a tmpfs here")
    test.addCleanup(subprocess.run, ["umount", folder])
    return folder


def fill_up(path):
    """Writes to the file until its file system is full."""
    with open(path, "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"x" * 4096)
        except OSError as e:
            if e.errno != errno.ENOSPC:
                raise


class SgfCommands(unittest.TestCase):
    def test_load_gives_the_position_before_the_move(self):
        with GtpEngine() as engine:
            engine.ok("loadsgf %s 4" % SAMPLE)
            # The first three moves of the first game: B pd, W dc, B qp.
            record = engine.ok("printsgf")
            self.assertIn(";B[pd];W[dc];B[qp])", record)
            self.assertEqual(engine.command("play b q16"), (False, "illegal move"))
            self.assertEqual(engine.command("play w q16"), (False, "illegal move"))
            engine.ok("loadsgf %s 1" % SAMPLE)
            self.assertEqual(moves_of(engine.ok("printsgf")), [])

    def test_numbers_past_the_game_load_it_whole(self):
        with GtpEngine() as engine:
            engine.ok("loadsgf " + SAMPLE)
            whole = engine.ok("printsgf")
            self.assertGreater(len(moves_of(whole)), 100)
            for number in ("100000", "2147483648", "99999999999999999999"):
                with self.subTest(number=number):
                    engine.ok("loadsgf %s %s" % (SAMPLE, number))
                    self.assertEqual(engine.ok("printsgf"), whole)

    def test_failures_leave_the_game_untouched(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine:
            def file_with(name, data):
                path = os.path.join(folder, name)
                with open(path, "wb") as f:
                    f.write(data)
                return path

            with open(engine_binary(), "rb") as f:
                binary = f.read(1 << 16)
            cases = (
                ("loadsgf /nonexistent/game.sgf", "Error opening file"),
                ("loadsgf", "Error opening file"),
                ("loadsgf /dev/zero", "Error opening file"),
                ("loadsgf /dev/null", "Error opening file"),
                ("loadsgf " + folder, "Error opening file"),
                ("loadsgf " + file_with("empty.sgf", b""), "No SGF game in file"),
                ("loadsgf " + file_with("notes.txt", b"Notes (see below)\n"), "No SGF game in file"),
                ("loadsgf " + file_with("binary", binary), "No SGF game in file"),
                ("loadsgf " + file_with("bare.sgf", b";SZ[9];B[ee];W[cc]"), "No SGF game in file"),
                ("loadsgf " + file_with("cut.sgf", b"(;SZ[9];B[ee];W[cc"), "No SGF game in file"),
                # GNU Go loads these with every stone; the board cannot hold
                # a string without liberties.
                ("loadsgf " + file_with("atari.sgf", b"(;SZ[9]AB[aa]AW[ab][ba])"),
                 "SGF setup leaves a string without liberties"),
                ("loadsgf " + file_with("full.sgf", b"(;SZ[9]AB[aa:ii])"),
                 "SGF setup leaves a string without liberties"),
                # Numbers that komi refuses too.
                ("loadsgf " + file_with("inf.sgf", b"(;SZ[9]KM[inf])"), BEYOND_9X9),
                ("loadsgf " + file_with("nan.sgf", b"(;SZ[9]KM[nan])"), BEYOND_9X9),
                ("loadsgf " + file_with("huge.sgf", b"(;SZ[9]KM[1e400])"), BEYOND_9X9),
                ("loadsgf %s -5" % SAMPLE, "syntax not understood"),
                ("loadsgf %s 0" % SAMPLE, "syntax not understood"),
                ("loadsgf %s -99999999999999999999" % SAMPLE, "syntax not understood"),
            )
            engine.ok("boardsize 9")
            engine.ok("komi 0.5")
            engine.ok("play b e5")
            before = engine.ok("printsgf")
            for line, message in cases:
                with self.subTest(line=line):
                    self.assertEqual(engine.command(line), (False, message))
                    self.assertEqual(engine.ok("printsgf"), before)

    def test_print_load_round_trip(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine:
            path = os.path.join(folder, "round.sgf")
            engine.ok("loadsgf %s 61" % SAMPLE)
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

    def test_handicap_game_without_moves(self):
        with tempfile.TemporaryDirectory() as folder, GtpEngine() as engine:
            # White moves after handicap stones, and the record says so.
            engine.ok("loadsgf " + HANDICAP)
            record = engine.ok("printsgf")
            self.assertIn("HA[9]", record)
            self.assertIn("PL[W]\n)", record)
            # GNU Go writes such a game with PL[B]: the property is followed.
            path = os.path.join(folder, "black.sgf")
            with open(HANDICAP) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(text.replace(")", "PL[B])"))
            engine.ok("loadsgf " + path)
            self.assertIn("PL[B]\n)", engine.ok("printsgf"))

    def test_printsgf_on_a_full_folder_keeps_the_old_file(self):
        folder = small_tmpfs(self)
        with GtpEngine() as engine:
            path = os.path.join(folder, "game.sgf")
            engine.ok("boardsize 9")
            engine.ok("play b e5")
            self.assertEqual(engine.command("printsgf " + path), (True, ""))
            with open(path) as f:
                old = f.read()
            fill_up(os.path.join(folder, "filler"))
            # 800 passes: a record longer than the space the old one held.
            for _ in range(400):
                engine.ok("play w pass")
                engine.ok("play b pass")
            self.assertEqual(engine.command("printsgf " + path), (False, "cannot write file"))
            self.assertEqual(sorted(os.listdir(folder)), ["filler", "game.sgf"])
            with open(path) as f:
                self.assertEqual(f.read(), old)
            # With room again the new record replaces the old one.
            os.remove(os.path.join(folder, "filler"))
            self.assertEqual(engine.command("printsgf " + path), (True, ""))
            with open(path) as f:
                self.assertEqual(f.read().rstrip("\n"), engine.ok("printsgf").rstrip("\n"))
            self.assertEqual(os.listdir(folder), ["game.sgf"])

    def test_printsgf_reply_framing_and_unwritable_file(self):
        out, _, status = run_session(["boardsize 5", "printsgf",
                                      "printsgf /nonexistent/dir/game.sgf"])
        self.assertEqual(status, 0)
        first = out.split(b"= \n\n", 1)[1]
        self.assertTrue(first.startswith(b"= (;"))
        # One empty line ends the reply, and the next reply follows at once.
        self.assertIn(b")\n\n? cannot write file\n\n", first)
        self.assertNotIn(b"\n\n\n", first)


if __name__ == "__main__":
    unittest.main()
