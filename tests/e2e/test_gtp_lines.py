"""Line clean-up, ids, reply framing and the protocol commands over GTP."""

import re
import unittest

from gtp_engine import GtpEngine, run_session

MARKER_LINE = "31337 name"
MARKER_REPLY = b"=31337 Vexlo\n\n"

UNKNOWN = b"? unknown command\n\n"

NAME = b"= Vexlo\n\n"

# (raw line, exact bytes the engine answers; b"" for no reply)
LINE_CASES = [
    # Empty, blank and comment lines get no reply.
    (b"", b""),
    (b"\r", b""),
    (b"   ", b""),
    (b"\t \t", b""),
    (b"\x00", b""),
    (b"#", b""),
    (b"#\r", b""),
    (b"# remark", b""),
    (b"#remark", b""),
    (b"  \t# remark", b""),
    # Blanks around the command, comments after it, control bytes in it.
    (b"name", NAME),
    (b"NAME", NAME),
    (b"Name\r", NAME),
    (b"name ", NAME),
    (b" name", NAME),
    (b"\tname", NAME),
    (b"\t name \t", NAME),
    (b"name # remark", NAME),
    (b"name#remark", NAME),
    (b"na\x01me\x1b", NAME),
    (b"\x7fname\x08", NAME),
    (b"na\x00me", NAME),
    (b"\x00name\x00", NAME),
    (b"name\xc3\xa9", UNKNOWN),
    (b"protocol_version", b"= 2\n\n"),
    (b"PROTOCOL_VERSION", b"= 2\n\n"),
    (b"version", b"= 0.8.0\n\n"),
    (b"name please", NAME),
    # Ids.
    (b"7 name", b"=7 Vexlo\n\n"),
    (b"7\tname", b"=7 Vexlo\n\n"),
    (b"7   name", b"=7 Vexlo\n\n"),
    (b"7 name   ", b"=7 Vexlo\n\n"),
    (b"7 name # remark", b"=7 Vexlo\n\n"),
    (b" 7 name", b"=7 Vexlo\n\n"),
    (b"007 version", b"=7 0.8.0\n\n"),
    (b"7name", b"?7 unknown command\n\n"),
    (b"7", b"?7 unknown command\n\n"),
    (b"7 ", b"?7 unknown command\n\n"),
    (b"7 # remark", b"?7 unknown command\n\n"),
    (b"0 protocol_version", b"=0 2\n\n"),
    (b"2147483647 name", b"=2147483647 Vexlo\n\n"),
    (b"2147483648 name", UNKNOWN),
    (b"4294967303 name", UNKNOWN),
    (b"99999999999999999999999 name", UNKNOWN),
    (b"-1 name", UNKNOWN),
    (b"5 exit", b"?5 unknown command\n\n"),
    (b"exit now", UNKNOWN),
    # A command word matches only as the whole first word.
    (b"quitter", UNKNOWN),
    (b"flurb", UNKNOWN),
    (b"12 flurb", b"?12 unknown command\n\n"),
    (b"names", UNKNOWN),
    (b"gogui-analyze_commands", UNKNOWN),
    (b"3 gogui-analyze_commands", b"?3 unknown command\n\n"),
    (b"playfoo b d4", UNKNOWN),
    (b"genmovex b", UNKNOWN),
    (b"go_on", UNKNOWN),
    (b"benchmark", UNKNOWN),
    (b"known_commandquit", UNKNOWN),
    (b"undone", UNKNOWN),
    (b"kgs-chat hello there", b"? I'm a go bot, not a chat bot.\n\n"),
    (b"4 KGS-CHAT", b"?4 I'm a go bot, not a chat bot.\n\n"),
    (b"known_command   PLAY", b"= true\n\n"),
]

# Commands the dispatcher handles without announcing them.
UNANNOUNCED = ["go", "auto", "bench", "kgs-chat", "tune", "genetune", "genesplit", "pn",
               "nettune", "netbench", "predict", "bookgen", "exit"]


class LineHandling(unittest.TestCase):
    def test_line_cases(self):
        with GtpEngine() as engine:
            for line, expected in LINE_CASES:
                with self.subTest(line=line):
                    engine.send(line)
                    engine.send(MARKER_LINE)
                    answer = engine.read_until(MARKER_REPLY)
                    self.assertEqual(answer[:-len(MARKER_REPLY)], expected)
            self.assertEqual(engine.close(), 0)

    def test_exit_ends_silently(self):
        for line in (b"exit", b"EXIT", b"exit\r", b"ex\x01it", b"Exit", b"exit ", b" exit",
                     b"exit # bye"):
            with self.subTest(line=line):
                out, _, status = run_session([b"name", line, b"name"])
                self.assertEqual(out, b"= Vexlo\n\n")
                self.assertEqual(status, 0)

    def test_quit_replies_then_ends(self):
        for line, reply in ((b"quit", b"= \n\n"), (b"3 quit", b"=3 \n\n"),
                            (b"QUIT\r", b"= \n\n"), (b"quit ", b"= \n\n"),
                            (b"quit now", b"= \n\n"), (b"\t4 quit # bye", b"=4 \n\n")):
            with self.subTest(line=line):
                out, _, status = run_session([line, b"name"])
                self.assertEqual(out, reply)
                self.assertEqual(status, 0)

    def test_end_of_input_exits_zero(self):
        for lines in ([], [b"name"], [b"boardsize 9", b"play b e5"]):
            with self.subTest(lines=lines):
                _, _, status = run_session(lines)
                self.assertEqual(status, 0)

    def test_end_of_input_without_final_line_end(self):
        # The last line has no line feed; it is still a command.
        import subprocess
        from gtp_engine import engine_binary
        result = subprocess.run([engine_binary(), "--gtp"], input=b"name\nversion",
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=60)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(result.stdout.startswith(b"= Vexlo\n\n"))

    def test_reply_framing_exact_bytes(self):
        out, _, status = run_session([
            "protocol_version", "1 name", "clear_board", "2 clear_board",
            "undo", "3 undo", "version",
        ])
        self.assertEqual(out, b"= 2\n\n=1 Vexlo\n\n= \n\n=2 \n\n"
                              b"? cannot undo\n\n?3 cannot undo\n\n= 0.8.0\n\n")
        self.assertEqual(status, 0)


class ProtocolCommands(unittest.TestCase):
    def announced(self):
        out, _, _ = run_session(["list_commands"])
        self.assertTrue(out.startswith(b"= ") and out.endswith(b"\n\n"), out)
        return out[2:-2].decode().split("\n")

    def test_list_commands(self):
        names = self.announced()
        out, _, _ = run_session(["8 list_commands extra words"])
        self.assertEqual(out, ("=8 " + "\n".join(names) + "\n\n").encode())
        self.assertIn("protocol_version", names)
        self.assertTrue(all(re.fullmatch(r"[a-z_-]+", name) for name in names), names)
        # Every announced command is handled (quit last: it ends the engine).
        with GtpEngine(args=("--gtp", "--noponder", "--playouts", "10")) as engine:
            for name in names:
                if name == "quit":
                    continue
                with self.subTest(name=name):
                    self.assertNotEqual(engine.command(name), (False, "unknown command"))
            self.assertEqual(engine.command("quit"), (True, ""))

    def test_known_command(self):
        cases = [(name, "true") for name in self.announced()] + [
            (name, "false") for name in UNANNOUNCED] + [
            ("", "false"), ("genmov", "false"), ("playx", "false"),
            ("gogui-analyze_commands", "false"), ("NAME", "true"),
        ]
        with GtpEngine() as engine:
            for name, expected in cases:
                with self.subTest(name=name):
                    self.assertEqual(engine.ok("known_command " + name), expected)
            self.assertEqual(engine.ok("known_command"), "false")


class LongLines(unittest.TestCase):
    def test_line_beyond_one_megabyte_is_refused(self):
        limit = 1 << 20
        with GtpEngine() as engine:
            for line, reply in (
                    (b"name " + b"x" * (limit - 5), NAME),
                    (b"name " + b"x" * (limit - 4), b"? line too long\n\n"),
                    (b"9 play b d4 " + b"x" * (100 * limit), b"?9 line too long\n\n"),
                    (b"x" * (3 * limit) + b" 7 name", b"? line too long\n\n")):
                with self.subTest(length=len(line)):
                    engine.send(line)
                    engine.send(MARKER_LINE)
                    answer = engine.read_until(MARKER_REPLY)
                    self.assertEqual(answer[:-len(MARKER_REPLY)], reply)
            # The refused play changed nothing.
            self.assertEqual(engine.command("undo"), (False, "cannot undo"))
            self.assertEqual(engine.close(), 0)


if __name__ == "__main__":
    unittest.main()
