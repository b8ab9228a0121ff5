"""The GTP client's handling of a program that stops answering."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
from gtp_client import GtpClient, GtpError  # noqa: E402


class HungProgramTest(unittest.TestCase):
    def test_a_program_killed_for_silence_can_still_be_quit(self):
        # A player that hangs is killed by the query that waited for it; the
        # game's clean-up then quits every program, and must not fail on it.
        client = GtpClient(["sleep", "60"])
        with self.assertRaisesRegex(GtpError, "gave no answer"):
            client.query("genmove b", timeout=0.5)
        client.quit(timeout=1)
        self.assertIsNotNone(client.process.poll())

    def test_commands_to_a_killed_program_fail_as_its_end(self):
        client = GtpClient(["sleep", "60"])
        client.kill()
        with self.assertRaisesRegex(GtpError, "ended during"):
            client.query("name")


if __name__ == "__main__":
    unittest.main()
