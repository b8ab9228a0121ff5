"""Console mode against GTP mode, and the command-line options."""

import os
import re
import shutil
import subprocess
import unittest

from gtp_engine import DEFAULT_TIMEOUT, GtpEngine, engine_binary, run_session

PROMPT = b"Vexlo: "
CLOCKS = b"Black time: 00:30:00\nWhite time: 00:30:00\n\n"

OPTION_LINES = [
    ("-h [ --help ]", "Show commandline options."),
    ("-g [ --gtp ]", "Enable GTP mode."),
    ("-t [ --threads ] arg (=", "Number of threads to use."),
    ("-p [ --playouts ] arg", "Limit number of playouts."),
    ("-b [ --lagbuffer ] arg (=100)", "Safety margin for time usage in centiseconds."),
    ("--noponder", "Disable pondering."),
    ("--nonets", "Disable use of neural networks."),
    ("--rowtiles arg (=5)", "Split up the board in # tiles."),
]

MESSAGE_WORDS = (b"Clamping threads", b"thread(s).", b"time margin", b"Splitting the board")


def help_text():
    out, err, status = run_session([], args=("--help",))
    assert status == 0, status
    return out.decode(), err, status


def default_threads():
    match = re.search(r"--threads \] arg \(=(\d+)\)", help_text()[0])
    return int(match.group(1))


class ConsoleMode(unittest.TestCase):
    def test_prompt_on_stdout_board_and_clocks_on_stderr(self):
        out, err, status = run_session(["name", "play b d4"], args=())
        self.assertEqual(out, PROMPT + b"= Vexlo\n\n" + PROMPT + b"= \n\n" + PROMPT)
        self.assertEqual(status, 0)
        # One display before each of the three reads, the last after d4.
        self.assertEqual(err.count(b"\nPasses: 0 "), 3)
        self.assertEqual(err.count(CLOCKS), 3)
        last = err.split(b"\nPasses:")[-1]
        self.assertIn(b"White (O) to move", last)
        self.assertIn(b" 4 . . .(X). ", last)

    def test_display_precedes_each_prompt(self):
        out, _, _ = run_session(["1 name"], args=(), merge_stderr=True)
        first, second = out.split(PROMPT, 1)[0], out.split(PROMPT)[1]
        self.assertTrue(first.startswith(b"\nPasses: 0 "))
        self.assertTrue(first.endswith(CLOCKS))
        self.assertTrue(second.startswith(b"=1 Vexlo\n\n\nPasses: 0 "))
        self.assertTrue(second.endswith(CLOCKS))
        self.assertTrue(out.endswith(CLOCKS + PROMPT))

    def test_prompt_comes_before_input_is_read(self):
        # The prompt reaches a terminal while the engine waits for a line.
        with GtpEngine(args=()) as engine:
            self.assertEqual(engine.read_stdout(len(PROMPT)), PROMPT)
            self.assertIn(b"Black time: 00:30:00", engine.stderr())
            engine.send("name")
            self.assertEqual(engine.read_reply(), b"= Vexlo\n\n")
            self.assertEqual(engine.read_stdout(len(PROMPT)), PROMPT)
            self.assertEqual(engine.close(), 0)

    def test_gtp_mode_writes_only_replies(self):
        out, err, status = run_session(["name", "play b d4", "flurb"], args=("-g",))
        self.assertEqual(out, b"= Vexlo\n\n= \n\n? unknown command\n\n")
        self.assertNotIn(b"Passes:", err)
        self.assertNotIn(b"Black time", err)
        self.assertEqual(status, 0)

    def test_long_gtp_option_name(self):
        out, _, _ = run_session(["name"], args=("--gtp",))
        self.assertEqual(out, b"= Vexlo\n\n")


class Options(unittest.TestCase):
    def run_options(self, *args):
        out, err, status = run_session(["name"], args=("--gtp",) + args)
        self.assertEqual(out, b"= Vexlo\n\n")
        self.assertEqual(status, 0)
        return err

    def test_no_options_no_messages(self):
        err = self.run_options()
        for word in MESSAGE_WORDS:
            self.assertNotIn(word, err)

    def test_threads(self):
        default = default_threads()
        self.assertGreaterEqual(default, 1)
        self.assertLessEqual(default, 128)
        cases = [
            (str(default + 1), b"Clamping threads to maximum = %d\n" % default),
            ("1000", b"Clamping threads to maximum = %d\n" % default),
        ]
        if default > 1:
            cases.append((str(default - 1), b"Using %d thread(s).\n" % (default - 1)))
        for value, message in cases:
            with self.subTest(threads=value):
                self.assertIn(message, self.run_options("--threads", value))
        err = self.run_options("-t", str(default))
        self.assertNotIn(b"thread", err)

    def test_default_threads_are_the_cpus_allowed(self):
        # Under taskset (or a container's cpuset) the default is the CPUs the
        # process may run on, not the machine's hardware threads.
        if shutil.which("taskset") is None:
            self.skipTest("taskset is not installed")
        allowed = sorted(os.sched_getaffinity(0))
        unpinned = default_threads()
        for count in (1, 2):
            if len(allowed) < count:
                continue
            cpus = ",".join(str(cpu) for cpu in allowed[:count])
            expected = min(count, unpinned)
            pinned = ["taskset", "-c", cpus, engine_binary()]
            with self.subTest(cpus=cpus):
                shown = subprocess.run(pinned + ["--help"], stdout=subprocess.PIPE,
                                       timeout=DEFAULT_TIMEOUT).stdout.decode()
                self.assertIn("--threads ] arg (=%d)" % expected, shown)
                run = subprocess.run(pinned + ["--gtp", "--threads", "3"], input=b"name\n",
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     timeout=DEFAULT_TIMEOUT)
                self.assertEqual((run.stdout, run.returncode), (b"= Vexlo\n\n", 0))
                self.assertIn(b"Clamping threads to maximum = %d\n" % expected, run.stderr)

    def test_rowtiles(self):
        for value, message in (("1", b"Splitting the board in 1 tiles.\n"),
                               ("19", b"Splitting the board in 19 tiles.\n"),
                               ("7", b"Splitting the board in 7 tiles.\n")):
            with self.subTest(rowtiles=value):
                self.assertIn(message, self.run_options("--rowtiles", value))
        self.assertNotIn(b"Splitting", self.run_options("--rowtiles", "5"))

    def test_lagbuffer(self):
        self.assertIn(b"Using per-move time margin of 2.50s.\n",
                      self.run_options("--lagbuffer", "250"))
        self.assertIn(b"Using per-move time margin of 0.00s.\n",
                      self.run_options("-b", "0"))
        self.assertNotIn(b"margin", self.run_options("-b", "100"))

    def test_messages_come_in_option_order(self):
        err = self.run_options("--rowtiles", "19", "-b", "250", "-t", "1",
                               "--noponder", "--nonets", "-p", "500")
        at = [err.find(b"thread(s)"), err.find(b"margin"), err.find(b"Splitting")]
        self.assertTrue(all(a >= 0 for a in at), err)
        self.assertEqual(at, sorted(at))

    def test_help(self):
        out, err, status = help_text()
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        lines = out.split("\n")
        self.assertEqual(lines[0], "Allowed options:")
        self.assertEqual(lines[len(OPTION_LINES) + 1:], ["", ""])
        for line, (left, text) in zip(lines[1:], OPTION_LINES):
            with self.subTest(option=left):
                self.assertTrue(line.startswith("  " + left), line)
                self.assertTrue(line.endswith(" " + text), line)
                self.assertLessEqual(len(line), 80)
        # The help texts stand in one column.
        columns = {line.index(text) for line, (_, text) in zip(lines[1:], OPTION_LINES)}
        self.assertEqual(len(columns), 1)

    def test_help_wins_over_other_options(self):
        out, err, status = run_session(["name"], args=("-t", "2", "--rowtiles", "7", "-h"))
        self.assertEqual(status, 0)
        self.assertTrue(out.startswith(b"Allowed options:\n"))
        self.assertNotIn(b"= Vexlo", out)
        self.assertEqual(err, b"")

    def test_command_line_errors(self):
        cases = [
            ("--bogus",),
            ("--threads", "abc"),
            ("--threads",),
            ("--lagbuffer", "99999999999"),
            ("--help", "--bogus"),
            ("--bogus", "--help"),
            ("--gtp=yes",),
            ("--help", "--threads", "0"),
        ]
        for args in cases:
            with self.subTest(args=args):
                out, err, status = run_session(["name"], args=args)
                self.assertEqual(status, 1)
                self.assertEqual(out, b"")
                self.assertTrue(err.startswith(b"ERROR: "), err)
                self.assertTrue(err.endswith(b"\n\n"), err)
                self.assertEqual(err.count(b"\n"), 2, err)

    def test_values_out_of_range(self):
        # Refused before start-up: no OpenCL report, no reply.
        cases = [
            (("--lagbuffer", "-100000"), "-100000", "lagbuffer", "at least 0"),
            (("-b", "-1"), "-1", "lagbuffer", "at least 0"),
            (("--threads", "0"), "0", "threads", "at least 1"),
            (("-t", "-1"), "-1", "threads", "at least 1"),
            (("--playouts", "-5"), "-5", "playouts", "at least 0"),
            (("--rowtiles", "0"), "0", "rowtiles", "from 1 to 19"),
            (("--rowtiles", "20"), "20", "rowtiles", "from 1 to 19"),
            (("--rowtiles", "-2147483648"), "-2147483648", "rowtiles", "from 1 to 19"),
        ]
        for args, value, option, allowed in cases:
            with self.subTest(args=args):
                out, err, status = run_session(["name"], args=("--gtp",) + args,
                                               keep_startup=True)
                self.assertEqual((out, status), (b"", 1))
                self.assertEqual(err.decode(), "ERROR: the argument ('%s') for option '--%s' "
                                 "is invalid: it must be %s\n\n" % (value, option, allowed))
        self.assertEqual(self.run_options("--playouts", "0", "-b", "0", "--threads", "1")
                         .count(b"ERROR"), 0)

    def test_stray_arguments(self):
        for args, word in ((("stray",), "stray"), (("--gtp", "9"), "9"),
                           (("-t", "2", "x", "y"), "x"), (("--gtp", "-"), "-")):
            with self.subTest(args=args):
                out, err, status = run_session(["name"], args=args, keep_startup=True)
                self.assertEqual((out, status), (b"", 1))
                self.assertEqual(err.decode(), "ERROR: unexpected argument '%s'\n\n" % word)

    def test_error_texts(self):
        _, err, _ = run_session([], args=("--bogus",))
        self.assertEqual(err, b"ERROR: unrecognised option '--bogus'\n\n")
        _, err, _ = run_session([], args=("-t", "abc"))
        self.assertIn(b"'abc'", err)


if __name__ == "__main__":
    unittest.main()
