"""A controller that goes away while the engine still has standard input:
the first reply or prompt that cannot be written, and any search running
when the controller's end of standard output closes, end the engine."""

import os
import select
import subprocess
import threading
import time
import unittest

from gtp_engine import drop_startup_report, engine_binary

GONE = b"Nothing at other end - exiting\n"
STARTED = b"OpenCL self-test: passed.\n"

# Once the controller has hung up the engine must be gone within this time;
# a search left running would take minutes (the default clock on 9x9).
GONE_WITHIN = 5.0


class Controller:
    """The engine on three pipes, read by hand so that the test can close its
    end of the engine's standard output while standard input stays open.
    With hung_up the engine starts with that end already closed."""

    def __init__(self, args, hung_up=False):
        reader, writer = os.pipe()
        self.process = subprocess.Popen([engine_binary(), *args], stdin=subprocess.PIPE,
                                        stdout=writer, stderr=subprocess.PIPE)
        os.close(writer)
        self._stdout = reader
        if hung_up:
            self.hang_up()
        self.out = b""
        self.err = bytearray()
        self._drain = threading.Thread(target=self._read_stderr, daemon=True)
        self._drain.start()

    def _read_stderr(self):
        for chunk in iter(lambda: os.read(self.process.stderr.fileno(), 65536), b""):
            self.err += chunk

    def send(self, line):
        self.process.stdin.write(line.encode() + b"\n")
        self.process.stdin.flush()

    def reply(self, timeout=60.0):
        deadline = time.monotonic() + timeout
        while b"\n\n" not in self.out:
            ready, _, _ = select.select([self._stdout], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise AssertionError("no reply in %.0f s; got %r" % (timeout, self.out))
            chunk = os.read(self._stdout, 65536)
            if not chunk:
                raise AssertionError("output closed; got %r" % self.out)
            self.out += chunk
        reply, _, self.out = self.out.partition(b"\n\n")
        return reply

    def wait_for_stderr(self, text, timeout=60.0):
        deadline = time.monotonic() + timeout
        while text not in self.err:
            if time.monotonic() > deadline:
                raise AssertionError("no %r on standard error in %.0f s" % (text, timeout))
            time.sleep(0.05)

    def hang_up(self):
        os.close(self._stdout)
        self._stdout = None

    def wait(self, timeout):
        """The exit status, or None when the engine still runs after timeout."""
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self._drain.join(5)
        return status

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self._drain.join(5)
        self.process.stdin.close()
        self.process.stderr.close()
        if self._stdout is not None:
            os.close(self._stdout)


class ControllerGone(unittest.TestCase):
    def test_engine_ends_at_once(self):
        # (what runs when the controller hangs up, options, lines answered
        # before it hangs up, lines sent before it hangs up and not answered,
        # a stderr text that shows the engine busy with them, lines sent after)
        cases = [
            ("the prompt", (), None, [], None, []),
            ("a reply", ("--gtp",), None, [], None, ["name"]),
            ("a genmove search", ("--gtp", "--threads", "2"), ["boardsize 9"], ["genmove b"],
             b"MC winrate", []),
            ("pondering", ("--gtp", "--threads", "2", "--playouts", "500"),
             ["boardsize 9", "genmove b"], [], None, []),
        ]
        for name, args, answered, pending, busy, after in cases:
            with self.subTest(name):
                engine = Controller(args, hung_up=answered is None)
                try:
                    for line in answered or []:
                        engine.send(line)
                        self.assertTrue(engine.reply().startswith(b"="), line)
                    for line in pending:
                        engine.send(line)
                    if busy is not None:
                        engine.wait_for_stderr(busy)
                    if answered is not None:
                        time.sleep(0.3)
                        engine.hang_up()
                    else:
                        # The time counts from the end of the start-up, which
                        # builds the kernels on a cold cache.
                        engine.wait_for_stderr(STARTED, timeout=300)
                    hung_up = time.monotonic()
                    for line in after:
                        engine.send(line)
                    status = engine.wait(GONE_WITHIN)
                    self.assertIsNotNone(status, "still running %.0f s after the controller hung up"
                                         % GONE_WITHIN)
                    self.assertLess(time.monotonic() - hung_up, GONE_WITHIN)
                    self.assertEqual(status, 1)
                    err = drop_startup_report(bytes(engine.err))
                    self.assertTrue(err.endswith(GONE), err[-300:])
                    self.assertEqual(err.count(GONE), 1)
                    if name == "a reply":
                        self.assertEqual(err, GONE)
                finally:
                    engine.close()


if __name__ == "__main__":
    unittest.main()
