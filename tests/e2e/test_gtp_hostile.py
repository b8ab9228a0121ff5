"""Hostile input through the real binary: every command with missing, extra,
negative, huge and garbage arguments, very long lines and control bytes.
Every line gets one well-formed reply (none for the lines the README names),
and a failure leaves the game as it was (showboard and the record compared
before and after). The tables are meant to grow: append rows to EXTRA_ROWS.

With VEXLO_HOSTILE_LONG=1 the commands that run for many seconds whatever
their arguments (bench, netbench) join the table; bench/sanitize/ does that.
"""

import os
import random
import re
import tempfile
import unittest

from gtp_engine import GtpEngine, test_data

# What a row expects: a success, a failure, either, no reply, or exact bytes.
OK, FAIL, ANY, NONE = "ok", "fail", "any", "none"

UNKNOWN = b"? unknown command\n\n"
MARKER_LINE = b"31337 name"
MARKER_REPLY = b"=31337 Vexlo\n\n"
LIMIT = 1 << 20

# A GTP reply: sign, optional id, a blank, lines without an empty one, "\n\n".
REPLY = re.compile(rb"[=?](\d+)? ([^\n]|\n(?!\n))*\n\n", re.S)

# Commands that send no reply when they succeed (README: "GTP commands").
SILENT = {"go", "auto", "bench", "bookgen"}

# Every command the dispatcher knows, in the order the rows try them. tune
# and genesplit come before printsgf so that they never find a file that
# printsgf wrote (given a readable file tune trains without end, and genetune
# does on what genesplit sorted); quit ends the table.
COMMANDS = [
    "protocol_version", "name", "version", "known_command", "list_commands", "tune",
    "boardsize", "clear_board", "komi", "play", "genmove", "kgs-genmove_cleanup", "undo",
    "showboard", "mc_score", "final_score", "final_status_list", "time_settings", "time_left",
    "go", "influence", "fixed_handicap", "place_free_handicap", "set_free_handicap", "loadsgf",
    "kgs-chat", "kgs-time_settings", "genetune", "genesplit", "pn", "nettune", "predict",
    "printsgf", "bookgen", "auto",
]
LONG_COMMANDS = ["bench", "netbench"]

ARGUMENTS = [
    "", "x", "b", "w", "-1", "0", "1", "-2147483649", "2147483648", "99999999999999999999999",
    "1e38", "-1e38", "nan", "inf", "0x10", "%s%s%n%x", "\xff\xfe\x80", "b -5", "w z99",
    "b a0", "white 0 0", "black 10 -3", "canadian 1 2", "byoyomi -1 -1 -1", "a" * 5000,
    "1 2 3 4 5 6 7 8 9", "b " + " ".join(["z99"] * 200),
]

# The position the table starts from: a few stones on 9x9.
SETUP = ["boardsize 9", "komi 6.5", "play b e5", "play w c3", "play b g7", "play w e3"]

ROWS = [
    # Lines that are no commands.
    (b"", NONE), (b"   ", NONE), (b"\t\t", NONE), (b"# remark", NONE), (b" \t# x", NONE),
    (b"\x00", NONE), (b"\x00\x00\x01\x7f", NONE), (b"\r", NONE),
    # Words that only begin like commands.
    (b"gogui-analyze_commands", UNKNOWN), (b"playfoo b d4", UNKNOWN), (b"genmovex b", UNKNOWN),
    (b"gogo", UNKNOWN), (b"quitx", UNKNOWN), (b"exit now", UNKNOWN), (b"5 exit", FAIL),
    (b"komiX 5", UNKNOWN), (b"undo_all", UNKNOWN), (b"auto_play", UNKNOWN),
    # Komi within the board's points (81 on 9x9).
    (b"komi 1e38", b"? syntax not understood\n\n"), (b"komi -1e38", FAIL), (b"komi 81.5", FAIL),
    (b"komi 81", OK), (b"komi -81", OK), (b"komi 6.5", OK),
    # Control bytes and blanks around and inside commands.
    (b"\x00play\x00 b\x01 a1\x1b", OK), (b"\tplay\tw\tj9\t", OK), (b"  undo  ", OK),
    (b"undo # and a1", OK), (b"PLAY B A1", OK), (b"play w A1", FAIL), (b"\x1b[2J\x1b[H", UNKNOWN),
    (b"\xff\xfe\xfd", UNKNOWN), (b"\x80" * 1000, UNKNOWN),
    # Very long lines: up to the limit they are commands, beyond it refused.
    (b"name " + b"x" * (LIMIT - 5), b"= Vexlo\n\n"),
    (b"play b b2 " + b"z" * (LIMIT - 10), OK),
    (b"7 play w h8 " + b"z" * LIMIT, b"?7 line too long\n\n"),
    (b"play w " * (LIMIT // 3), b"? line too long\n\n"),
    (b"known_command " + b"k" * 100000, b"= false\n\n"),
    (b"1" * 5000 + b" name", UNKNOWN),
]

SYNTAX = b"? syntax not understood\n\n"
ILLEGAL = b"? illegal move\n\n"
NO_FILE = b"? Error opening file\n\n"
SAMPLE = test_data("sgf/tygem-sample.sgf").encode()

# Rows that other changes append (lines found by the GTP fuzzer among them).
EXTRA_ROWS = [
    # loadsgf and printsgf: files that are no records, bad move numbers.
    (b"loadsgf", NO_FILE), (b"loadsgf /nonexistent/x.sgf", NO_FILE), (b"loadsgf /dev/zero", NO_FILE),
    (b"loadsgf /dev/null", NO_FILE), (b"loadsgf /dev/stdin", NO_FILE), (b"loadsgf /etc", NO_FILE),
    (b"7 loadsgf /dev/zero", b"?7 Error opening file\n\n"),
    (b"loadsgf /proc/self/status", b"? No SGF game in file\n\n"),
    (b"loadsgf " + SAMPLE + b" -5", SYNTAX), (b"loadsgf " + SAMPLE + b" 0", SYNTAX),
    (b"loadsgf " + SAMPLE + b" -99999999999999999999", SYNTAX), (b"loadsgf " + SAMPLE + b" 0x10", SYNTAX),
    (b"printsgf /nonexistent/dir/x.sgf", b"? cannot write file\n\n"),
    (b"printsgf /dev/full", b"? cannot write file\n\n"),
    # Time settings: negative, overflowing and missing numbers.
    (b"time_settings -1 0 0", SYNTAX), (b"time_settings 600 -30 5", SYNTAX),
    (b"time_settings 600 30 -5", SYNTAX), (b"time_settings 21474837 0 0", SYNTAX),
    (b"time_settings 0 0 4294967321", SYNTAX), (b"kgs-time_settings absolute -60", SYNTAX),
    (b"kgs-time_settings canadian 60 -30 5", SYNTAX), (b"kgs-time_settings canadian 60 30 -5", SYNTAX),
    (b"kgs-time_settings byoyomi -60 30 3", SYNTAX), (b"kgs-time_settings byoyomi 60 30 -3", SYNTAX),
    (b"kgs-time_settings canadian 60 30", SYNTAX), (b"time_left b -10 0", SYNTAX),
    (b"time_left b 10 -1", SYNTAX), (b"time_left b 21474837 0", SYNTAX), (b"time_left b 10", SYNTAX),
    (b"time_left red 10 0", b"? Color in time adjust not understood.\n\n"),
    # play: words that are no vertex or colour, points off the board, rule breaks.
    (b"play", SYNTAX), (b"play b", SYNTAX), (b"play pass", SYNTAX),
    (b"play b passx", ILLEGAL), (b"play b xpass", ILLEGAL), (b"play w bypass", ILLEGAL),
    (b"play b resigned", ILLEGAL), (b"play red pass", ILLEGAL), (b"play pass b", ILLEGAL),
    (b"play b i5", ILLEGAL), (b"play b a0", ILLEGAL), (b"play b z1", ILLEGAL), (b"play b 44", ILLEGAL),
    (b"play b -1", ILLEGAL), (b"play b d99999999999", ILLEGAL), (b"play w e5", ILLEGAL),
    (b"play b h1", OK), (b"play b j2", OK), (b"play w j1", ILLEGAL),  # suicide
    # Handicap on a board that holds stones, and bad counts.
    (b"fixed_handicap 2", FAIL), (b"place_free_handicap 2", FAIL), (b"set_free_handicap c7 g3", FAIL),
    (b"fixed_handicap 1", FAIL), (b"fixed_handicap 10", FAIL), (b"fixed_handicap -5", FAIL),
    (b"fixed_handicap 4294967300", FAIL), (b"place_free_handicap 361", FAIL),
    (b"set_free_handicap a1 a1", FAIL), (b"set_free_handicap a2 bquit2", FAIL),  # found by the fuzzer
    # Records past a bound say which (RECORDS, in the engine's folder); a
    # board that is not square is refused. printsgf replaces no folder and
    # writes a device in place.
    (b"loadsgf too-long.sgf", b"? SGF game longer than 810 moves\n\n"),
    (b"loadsgf too-wide.sgf", b"? SGF game tree over 10000 nodes\n\n"),
    (b"loadsgf nine-by-eleven.sgf", b"? Board size not supported.\n\n"),
    # Setup onto a stone fails the load; so does a komi that komi refuses.
    (b"loadsgf setup-twice.sgf", b"? Illegal move\n\n"),
    (b"loadsgf setup-on-a-stone.sgf", b"? Illegal move\n\n"),
    (b"loadsgf setup-on-a-stone.sgf 2", b"? Illegal move\n\n"),
    (b"loadsgf komi-beyond.sgf", b"? SGF komi beyond the board's 81 points\n\n"),
    (b"komi -500", SYNTAX),
    (b"printsgf /", b"? cannot write file\n\n"), (b"printsgf /dev/null", OK),
    # The longest 19x19 game loads, and so does its own record; a move in
    # the root and two in one node load (GNU Go judges their stones in
    # test_loadsgf_vs_gnugo.py), and a komi at the bound. These rows change
    # the game: they come last.
    (b"loadsgf setup-on-a-stone.sgf 1", OK), (b"loadsgf root-move.sgf", OK),
    (b"loadsgf two-moves-in-a-node.sgf", OK), (b"loadsgf komi-at-bound.sgf", OK),
    (b"loadsgf longest.sgf 3000", OK), (b"loadsgf longest.sgf", OK), (b"printsgf again.sgf", OK),
    (b"loadsgf again.sgf", OK), (b"play b d4", b"? game too long\n\n"),
]


def passes(count):
    return "".join(";W[]" if i % 2 else ";B[]" for i in range(count))


# Records the rows load, written to the engine's folder before each test.
RECORDS = {
    "too-long.sgf": "(;SZ[9]" + passes(811) + ")",
    "too-wide.sgf": "(;SZ[9]" + "(;)" * 10000 + ")",
    "nine-by-eleven.sgf": "(;SZ[9:11];B[aa])",
    "setup-twice.sgf": "(;SZ[9]AB[ee][ee];W[cc])",
    "setup-on-a-stone.sgf": "(;SZ[9];B[ee];AW[ee];B[cc])",
    "komi-beyond.sgf": "(;SZ[9]KM[-500];B[ee])",
    "komi-at-bound.sgf": "(;SZ[9]KM[-81];B[ee])",
    "root-move.sgf": "(;GM[1]FF[4]SZ[19]KM[6.5]B[pd];W[dp];B[pp])",
    "two-moves-in-a-node.sgf": "(;SZ[9];B[ee]W[cc];B[gg])",
    "longest.sgf": "(;SZ[19]" + passes(3610) + ")",
}


def generated_rows(commands):
    rows = []
    for command in commands:
        for argument in ARGUMENTS:
            rows.append(((command + " " + argument).strip().encode("latin-1"), ANY))
    return rows


def random_rows(count, seed=20261216):
    """Lines of random bytes and of random words, the same on every run."""
    rng = random.Random(seed)
    rows = []
    # Not tune, which trains without end on any file that printsgf wrote,
    # nor genetune, which does on the positions that genesplit sorted.
    words = [c for c in COMMANDS if c not in ("tune", "genetune")] + ARGUMENTS[:24] + [
        "#", "\t", "\x00", "pass"]
    for _ in range(count):
        if rng.random() < 0.5:
            line = bytes(rng.choice([b for b in range(256) if b != 10])
                         for _ in range(rng.randint(1, 60)))
        else:
            line = " ".join(rng.choice(words) for _ in range(rng.randint(1, 6))).encode("latin-1")
        rows.append((line, ANY))
    return rows


def cleaned(line):
    """The line as the engine reads it: control bytes and the comment gone."""
    return re.sub(rb"[\x00-\x08\x0b-\x1f\x7f]", b"", line).split(b"#", 1)[0].strip(b" \t")


def command_word(line):
    words = cleaned(line).split()
    if words and words[0].isdigit():
        words = words[1:]
    return words[0].decode("latin-1").lower() if words else ""


class HostileInput(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        for name, text in RECORDS.items():
            with open(os.path.join(self.folder.name, name), "w") as f:
                f.write(text)
        self.engine = GtpEngine(args=("--gtp", "--noponder", "--playouts", "20"),
                                cwd=self.folder.name, timeout=600)

    def tearDown(self):
        self.engine.kill()
        self.folder.cleanup()

    def answer(self, line):
        """The bytes the engine writes for a line, up to the marker's reply."""
        self.engine.send(line)
        self.engine.send(MARKER_LINE)
        answer = self.engine.read_until(MARKER_REPLY)
        return answer[:-len(MARKER_REPLY)]

    def state(self):
        success, board = self.engine.command("showboard")
        self.assertTrue(success)
        success, record = self.engine.command("printsgf")
        self.assertTrue(success)
        moves = len(re.findall(r";[BW]\[", record))
        return board, moves, record

    def check_row(self, line, expect, before):
        answer = self.answer(line)
        if expect == NONE or (expect == ANY and cleaned(line) == b""):
            self.assertEqual(answer, b"")
            return None
        if answer == b"" and command_word(line) in SILENT:
            return None
        self.assertRegex(answer, REPLY, "not one well-formed reply")
        self.assertEqual(REPLY.fullmatch(answer).end(), len(answer))
        if isinstance(expect, bytes):
            self.assertEqual(answer, expect)
        elif expect in (OK, FAIL):
            self.assertEqual(answer[:1], b"=" if expect == OK else b"?", answer[:200])
        if answer.startswith(b"?"):
            after = self.state()
            self.assertEqual(after, before, "a failure changed the game")
            return after
        return None

    def run_rows(self, rows):
        for line in SETUP:
            self.engine.ok(line)
        before = self.state()
        for line, expect in rows:
            kept = None
            with self.subTest(line=line[:80], length=len(line)):
                kept = self.check_row(line, expect, before)
            before = kept if kept is not None else self.state()
        self.assertEqual(self.engine.command("quit"), (True, ""))
        self.assertEqual(self.engine.wait(), 0)

    def test_bad_lines(self):
        self.run_rows(ROWS + EXTRA_ROWS)

    def test_every_command_with_bad_arguments(self):
        commands = list(COMMANDS)
        if os.environ.get("VEXLO_HOSTILE_LONG") == "1":
            commands += LONG_COMMANDS
        self.run_rows(generated_rows(commands))

    def test_random_lines(self):
        self.run_rows(random_rows(400))


if __name__ == "__main__":
    unittest.main()
