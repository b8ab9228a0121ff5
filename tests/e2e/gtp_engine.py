"""A small GTP client for driving the engine binary in tests.

Two ways to talk to the engine:

- run_session(lines, args): feed whole lines, close standard input, and get
  back the exact bytes of standard output and standard error and the exit
  status. Best for transcripts that check every byte.
- GtpEngine(args): an interactive session; send() a line, read_reply() the
  reply up to its blank line, command() for both at once.

Every wait has a timeout, so a hanging engine fails the test instead of
blocking it.
"""

import os
import re
import subprocess
import threading
import time

DEFAULT_TIMEOUT = 60.0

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


def _to_bytes(line):
    return line if isinstance(line, bytes) else line.encode("latin-1")


def run_session(lines, args=("--gtp",), timeout=DEFAULT_TIMEOUT, merge_stderr=False,
                keep_startup=False, env=None):
    """Sends every line (str or bytes, "\\n" added) and then end of input.

    Returns (stdout bytes, stderr bytes, exit status). With merge_stderr both
    streams go into one pipe, in the order they were written, returned as
    stdout (stderr is then b""). The start-up report is dropped unless
    keep_startup is set.
    """
    data = b"".join(_to_bytes(line) + b"\n" for line in lines)
    result = subprocess.run(
        [engine_binary(), *args], input=data, timeout=timeout,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT if merge_stderr else subprocess.PIPE, env=env)
    out, err = result.stdout, result.stderr or b""
    if not keep_startup:
        out, err = drop_startup_report(out), drop_startup_report(err)
    return out, err, result.returncode


class _PipeReader:
    """Collects a pipe's bytes on a thread so reads can time out."""

    def __init__(self, pipe):
        self._pipe = pipe
        self._data = bytearray()
        self._closed = False
        self._cond = threading.Condition()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while True:
            try:
                chunk = os.read(self._pipe.fileno(), 65536)
            except (OSError, ValueError):
                chunk = b""
            with self._cond:
                if not chunk:
                    self._closed = True
                    self._cond.notify_all()
                    return
                self._data += chunk
                self._cond.notify_all()

    def wait_for(self, predicate, timeout):
        """Waits until predicate(data) returns an end index or the pipe closes."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                end = predicate(self._data)
                if end is not None:
                    return end
                if self._closed:
                    return None
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TimeoutError(
                        "engine sent no complete answer in %.0fs; got %r"
                        % (timeout, bytes(self._data)))
                self._cond.wait(left)

    def take(self, count):
        with self._cond:
            chunk = bytes(self._data[:count])
            del self._data[:count]
            return chunk

    def put_back(self, chunk):
        """Returns bytes to the front of the collected data."""
        with self._cond:
            self._data[:0] = chunk

    def take_all(self):
        with self._cond:
            return self.take(len(self._data))

    def join(self, timeout):
        self._thread.join(timeout)


def _reply_end(data):
    """End of the first reply: its "\\n\\n" plus any further line ends that
    already follow (a reply text may itself end with a line end)."""
    end = data.find(b"\n\n")
    if end < 0:
        return None
    end += 2
    while end < len(data) and data[end:end + 1] == b"\n":
        end += 1
    return end


class GtpEngine:
    """An engine process with pipes on all three standard streams."""

    def __init__(self, args=("--gtp",), timeout=DEFAULT_TIMEOUT, program=None):
        """program replaces the engine binary, to drive another GTP program."""
        self.timeout = timeout
        self.process = subprocess.Popen(
            [program or engine_binary(), *args], stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self._stdout = _PipeReader(self.process.stdout)
        self._stderr = _PipeReader(self.process.stderr)
        self._startup_seen = program is not None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()

    def send(self, line):
        """Writes one line; "\\n" is added."""
        self.process.stdin.write(_to_bytes(line) + b"\n")
        self.process.stdin.flush()

    def read_reply(self, timeout=None):
        """The raw bytes of the next reply, up to and with its blank line."""
        end = self._stdout.wait_for(_reply_end, timeout or self.timeout)
        if end is None:
            raise EOFError("engine closed its output; got %r" % self._stdout.take_all())
        return self._stdout.take(end)

    def read_stdout(self, count, timeout=None):
        """Exactly count bytes of standard output (for prompts)."""
        end = self._stdout.wait_for(lambda d: count if len(d) >= count else None,
                                    timeout or self.timeout)
        if end is None:
            raise EOFError("engine closed its output; got %r" % self._stdout.take_all())
        return self._stdout.take(end)

    def read_until(self, marker, timeout=None):
        """Standard output up to and with the first occurrence of marker."""
        marker = _to_bytes(marker)

        def found(data):
            at = data.find(marker)
            return None if at < 0 else at + len(marker)

        end = self._stdout.wait_for(found, timeout or self.timeout)
        if end is None:
            raise EOFError("engine closed its output; got %r" % self._stdout.take_all())
        return self._stdout.take(end)

    def command(self, line, timeout=None):
        """Sends a line and returns (success, text) of its reply. The text has
        the sign, the id and the blank removed and no final blank line."""
        self.send(line)
        reply = self.read_reply(timeout).decode("latin-1")
        if reply[:1] not in ("=", "?"):
            raise AssertionError("not a GTP reply: %r" % reply)
        head, _, rest = reply.partition(" ")
        return reply[0] == "=", rest[:-2]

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
        """Standard error up to the end of the first match of a bytes regex."""
        self._skip_startup_report()
        regex = re.compile(_to_bytes(pattern) if isinstance(pattern, str) else pattern)

        def found(data):
            match = regex.search(data)
            return None if match is None else match.end()

        end = self._stderr.wait_for(found, timeout or self.timeout)
        if end is None:
            raise EOFError("engine closed standard error; got %r" % self._stderr.take_all())
        return self._stderr.take(end)

    def stderr(self, settle=0.2):
        """Standard error written so far (after a short settling wait)."""
        self._skip_startup_report()
        time.sleep(settle)
        return self._stderr.take_all()

    def close(self, timeout=None):
        """Closes standard input and returns the exit status."""
        if not self.process.stdin.closed:
            self.process.stdin.close()
        return self.wait(timeout)

    def wait(self, timeout=None):
        status = self.process.wait(timeout or self.timeout)
        self._stdout.join(timeout or self.timeout)
        self._stderr.join(timeout or self.timeout)
        return status

    def remaining_stdout(self):
        return self._stdout.take_all()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._stdout.join(5)
        self._stderr.join(5)
        for pipe in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                pipe.close()
            except OSError:
                pass
