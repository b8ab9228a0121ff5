"""File names keep their case for every command that takes one; command
words and colours stay case-insensitive."""

import os
import re
import shutil
import tempfile
import unittest

from gtp_engine import GtpEngine, test_data

GAME = test_data("tools/tygem_game.sgf")


class FileNameCase(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.sub = os.path.join(self.folder, "Mixed")
        os.mkdir(self.sub)
        self.game = os.path.join(self.sub, "Pro.SGF")
        shutil.copy(GAME, self.game)
        self.engine = GtpEngine(args=("--gtp", "--noponder"))

    def tearDown(self):
        self.engine.kill()
        shutil.rmtree(self.folder)

    def test_printsgf_and_loadsgf_keep_the_name(self):
        written = os.path.join(self.sub, "MyGame.sgf")
        for line in ("boardsize 9", "Play B E5", "PLAY w c3"):
            self.engine.ok(line)
        for spelling in ("printsgf", "PrintSGF", "3 PRINTSGF"):
            with self.subTest(spelling=spelling):
                self.assertEqual(self.engine.command("%s %s" % (spelling, written)), (True, ""))
                self.assertEqual(sorted(os.listdir(self.sub)), ["MyGame.sgf", "Pro.SGF"])
                os.remove(written)
        for spelling in ("loadsgf", "LoadSGF", "LOADSGF"):
            with self.subTest(spelling=spelling):
                self.engine.ok("clear_board")
                self.assertEqual(self.engine.command("%s %s 3" % (spelling, self.game)),
                                 (True, ""))
                self.assertIn(";B[pd]", self.engine.ok("printsgf"))

    def test_tools_get_the_name_as_given(self):
        # nettune writes its summary on standard error, then replies; a
        # lower-cased name would not open.
        self.assertEqual(self.engine.command("NETTUNE " + self.game), (True, ""))
        summary = self.engine.stderr().decode()
        match = re.search(r"Shuffling training data\.\.\.writing: (\d+) training positions\.\n"
                          r"(\d+) testing positions\.\n", summary)
        self.assertIsNotNone(match, summary)
        training, testing = int(match.group(1)), int(match.group(2))
        self.assertGreater(training, 100)
        self.assertEqual(testing, (training + testing) // 10)
        # bookgen writes BookData.h in the working folder and sends no reply
        # when it succeeds; tune trains without end once its file is read.
        for line in ("bookgen " + self.game, "Tune " + self.game):
            with self.subTest(line=line):
                engine = GtpEngine(args=("--gtp",), cwd=self.folder)
                try:
                    engine.send(line)
                    err = engine.read_stderr_until(rb"Total games in file: 1\n")
                    self.assertIn(b"Total games in file: 1", err)
                    engine.send("name")
                    if line.startswith("bookgen"):
                        self.assertEqual(engine.read_reply(), b"= Vexlo\n\n")
                        self.assertTrue(os.path.exists(os.path.join(self.folder, "BookData.h")))
                finally:
                    engine.kill()


if __name__ == "__main__":
    unittest.main()
