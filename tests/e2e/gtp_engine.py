"""Drives the engine binary in tests, over the shared GTP client.

Two ways to talk to the engine:

- run_session(lines, args): feed whole lines, close standard input, and get
  back the exact bytes of standard output and standard error and the exit
  status. Best for transcripts that check every byte.
- GtpEngine(args): an interactive session; send() a line, read_reply() the
  reply up to its blank line, command() for both at once, ok() for a command
  that must succeed.

Every wait has a timeout, so a hanging engine fails the test instead of
blocking it.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from gtp_client import DEFAULT_TIMEOUT, GtpClient, to_bytes  # noqa: E402

# The start-up report on standard error: the weight loader's line through the
# network self-test's verdict. Helpers drop it unless asked to keep it.
STARTUP_REPORT = re.compile(rb"\d+ feature weights loaded.*?OpenCL self-test: passed\.\n", re.S)


def drop_startup_report(data):
    return STARTUP_REPORT.sub(b"", data, count=1)


def engine_binary():
    binary = os.environ.get("VEXLO_BINARY")
    if not binary:
        raise RuntimeError("VEXLO_BINARY is not set")
    return binary


def test_data(name=""):
    """Path of a file under the test data folder (VEXLO_TEST_DATA)."""
    root = os.environ.get("VEXLO_TEST_DATA",
                          os.path.join(os.path.dirname(__file__), "..", "data"))
    return os.path.join(root, name)


def run_session(lines, args=("--gtp",), timeout=DEFAULT_TIMEOUT, merge_stderr=False,
                keep_startup=False, env=None):
    """Sends every line (str or bytes, "\\n" added) and then end of input.

    Returns (stdout bytes, stderr bytes, exit status). With merge_stderr both
    streams go into one pipe, in the order they were written, returned as
    stdout (stderr is then b""). The start-up report is dropped unless
    keep_startup is set.
    """
    data = b"".join(to_bytes(line) + b"\n" for line in lines)
    result = subprocess.run(
        [engine_binary(), *args], input=data, timeout=timeout,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT if merge_stderr else subprocess.PIPE, env=env)
    out, err = result.stdout, result.stderr or b""
    if not keep_startup:
        out, err = drop_startup_report(out), drop_startup_report(err)
    return out, err, result.returncode


class GtpEngine(GtpClient):
    """The engine (or another GTP program) with pipes on all three streams."""

    def __init__(self, args=("--gtp",), timeout=DEFAULT_TIMEOUT, program=None, cwd=None):
        """program replaces the engine binary, to drive another GTP program;
        cwd is the working folder it starts in."""
        super().__init__([program or engine_binary(), *args], timeout, cwd=cwd)
        self._startup_seen = program is not None

    def ok(self, line, timeout=None):
        """Sends a command that must succeed and returns its text."""
        success, text = self.command(line, timeout)
        if not success:
            raise AssertionError("%r failed: %r" % (line, text))
        return text

    def _skip_startup_report(self):
        """Drops the start-up report from standard error, once."""
        if self._startup_seen:
            return
        self._startup_seen = True

        def found(data):
            match = STARTUP_REPORT.search(data)
            return None if match is None else match.end()

        end = self._stderr.wait_for(found, self.timeout)
        if end is not None:
            head = self._stderr.take(end)
            match = STARTUP_REPORT.search(head)
            self._stderr.put_back(head[:match.start()])

    def read_stderr_until(self, pattern, timeout=None):
        self._skip_startup_report()
        return super().read_stderr_until(pattern, timeout)

    def stderr(self, settle=0.2):
        self._skip_startup_report()
        return super().stderr(settle)
