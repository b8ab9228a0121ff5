"""Line clean-up, ids, reply framing and the protocol commands over GTP."""

import unittest

from gtp_engine import GtpEngine, run_session

MARKER_LINE = "31337 name"
MARKER_REPLY = b"=31337 Vexlo\n\n"

UNKNOWN = b"? unknown command\n\n"

# (raw line, exact bytes the engine answers; b"" for no reply)
LINE_CASES = [
    (b"", b""),
    (b"\r", b""),
    (b"   ", UNKNOWN),
    (b"\t \t", UNKNOWN),
    (b"#", b""),
    (b"#\r", b""),
    (b"# remark", UNKNOWN),
    (b"#remark", UNKNOWN),
    (b"name", b"= Vexlo\n\n"),
    (b"NAME", b"= Vexlo\n\n"),
    (b"Name\r", b"= Vexlo\n\n"),
    (b"name ", UNKNOWN),
    (b" name", UNKNOWN),
    (b"\tname", UNKNOWN),
    (b"na\x01me\x1b", b"= Vexlo\n\n"),
    (b"\x7fname\x08", b"= Vexlo\n\n"),
    (b"na\x00me", UNKNOWN),
    (b"name\xc3\xa9", UNKNOWN),
    (b"protocol_version", b"= 2\n\n"),
    (b"PROTOCOL_VERSION", b"= 2\n\n"),
    (b"version", b"= 0.8.0\n\n"),
    (b"name please", UNKNOWN),
    (b"7 name", b"=7 Vexlo\n\n"),
    (b"7\tname", b"=7 Vexlo\n\n"),
    (b"7   name", b"=7 Vexlo\n\n"),
    (b"007 version", b"=7 0.8.0\n\n"),
    (b"7name", b"?7 unknown command\n\n"),
    (b"7", b"?7 unknown command\n\n"),
    (b"7 ", b"?7 unknown command\n\n"),
    (b"0 protocol_version", b"=0 2\n\n"),
    (b"2147483647 name", b"=2147483647 Vexlo\n\n"),
    (b"2147483648 name", UNKNOWN),
    (b"4294967303 name", UNKNOWN),
    (b"99999999999999999999999 name", UNKNOWN),
    (b"-1 name", UNKNOWN),
    (b"5 exit", b"?5 unknown command\n\n"),
    (b"exit ", UNKNOWN),
    (b" exit", UNKNOWN),
    (b"exit now", UNKNOWN),
    (b"quit ", UNKNOWN),
    (b"quitter", UNKNOWN),
    (b"flurb", UNKNOWN),
    (b"12 flurb", b"?12 unknown command\n\n"),
    (b"kgs-chat hello there", b"? I'm a go bot, not a chat bot.\n\n"),
    (b"4 KGS-CHAT", b"?4 I'm a go bot, not a chat bot.\n\n"),
    (b"known_command   PLAY", b"= true\n\n"),
]

ANNOUNCED = [
    "protocol_version", "name", "version", "quit", "known_command",
    "list_commands", "quit", "boardsize", "clear_board", "komi", "play",
    "genmove", "showboard", "undo", "final_score", "final_status_list",
    "time_settings", "time_left", "influence", "mc_score",
    "kgs-genmove_cleanup", "fixed_handicap", "place_free_handicap",
    "set_free_handicap", "loadsgf", "kgs-time_settings", "printsgf",
]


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
        for line in (b"exit", b"EXIT", b"exit\r", b"ex\x01it", b"Exit"):
            with self.subTest(line=line):
                out, _, status = run_session([b"name", line, b"name"])
                self.assertEqual(out, b"= Vexlo\n\n")
                self.assertEqual(status, 0)

    def test_quit_replies_then_ends(self):
        for line, reply in ((b"quit", b"= \n\n"), (b"3 quit", b"=3 \n\n"),
                            (b"QUIT\r", b"= \n\n")):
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

    def test_closed_output_does_not_kill_the_engine(self):
        # Replies to a controller that stopped reading fail quietly; the
        # engine still ends normally at the end of its input.
        import subprocess
        from gtp_engine import engine_binary
        process = subprocess.Popen([engine_binary(), "--gtp"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        process.stdout.close()
        process.stdin.write(b"name\nlist_commands\nboardsize 9\n" * 50)
        process.stdin.close()
        self.assertEqual(process.wait(60), 0)

    def test_reply_framing_exact_bytes(self):
        out, _, status = run_session([
            "protocol_version", "1 name", "clear_board", "2 clear_board",
            "undo", "3 undo", "version",
        ])
        self.assertEqual(out, b"= 2\n\n=1 Vexlo\n\n= \n\n=2 \n\n"
                              b"? cannot undo\n\n?3 cannot undo\n\n= 0.8.0\n\n")
        self.assertEqual(status, 0)


class ProtocolCommands(unittest.TestCase):
    def test_list_commands(self):
        out, _, _ = run_session(["list_commands", "8 list_commands extra words"])
        body = "\n".join(ANNOUNCED)
        expected = ("= " + body + "\n\n=8 " + body + "\n\n").encode()
        self.assertEqual(out, expected)
        self.assertEqual(len(ANNOUNCED), 27)

    def test_known_command(self):
        cases = [(name, "true") for name in ANNOUNCED] + [
            ("go", "false"), ("auto", "false"), ("bench", "false"),
            ("kgs-chat", "false"), ("tune", "false"), ("exit", "false"),
            ("", "false"), ("genmov", "false"), ("playx", "false"),
        ]
        with GtpEngine() as engine:
            for name, expected in cases:
                with self.subTest(name=name):
                    self.assertEqual(engine.ok("known_command " + name), expected)
            self.assertEqual(engine.ok("known_command"), "false")
            self.assertEqual(engine.ok("known_commandquit"), "false")


if __name__ == "__main__":
    unittest.main()
