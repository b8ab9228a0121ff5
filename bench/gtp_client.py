"""A GTP client: drives a Go program over its standard streams.

GtpClient(argv) starts the program with pipes on standard input and output
(and on standard error unless a file is given for it). Replies are read on a
thread, so every wait has a timeout and a program that hangs cannot block the
controller.

- command(line) sends a line and returns (success, text) of its reply.
- query(line) returns the text of a reply that must succeed; a refusal, a
  timeout (the program is then killed) or the end of the program raises
  GtpError. This is the controller's call: match scripts use it.
- send(), read_reply(), read_stdout(), read_until() and read_stderr_until()
  work on the raw bytes, for transcripts that check every byte.
- cpu_seconds() is the CPU time the program has used so far, with every
  process it started.
"""

import os
import re
import subprocess
import threading
import time

DEFAULT_TIMEOUT = 60.0

GNUGO = ("/usr/games/gnugo", "--mode", "gtp", "--level", "10", "--chinese-rules")


def process_tree_cpu_seconds(pid):
    """User plus system CPU seconds of process pid and of every process it
    started: those still running, and the ended ones it waited for (counted
    in their parent's children's times), from /proc."""
    tick = os.sysconf("SC_CLK_TCK")
    parents, ticks = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        # After the name: state, ppid, ..., utime, stime, cutime, cstime.
        parents[int(entry)] = int(fields[1])
        ticks[int(entry)] = sum(int(v) for v in fields[11:15])
    tree, total = [pid], 0
    while tree:
        current = tree.pop()
        total += ticks.get(current, 0)
        tree.extend(child for child, parent in parents.items() if parent == current)
    return total / tick


class GtpError(Exception):
    pass


def colour_name(colour):
    """The GTP colour word of 0 (black) or 1 (white)."""
    return "black" if colour == 0 else "white"


def to_bytes(line):
    return line if isinstance(line, bytes) else line.encode("latin-1")


class PipeReader:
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
                        "no complete answer in %.0fs; got %r" % (timeout, bytes(self._data)))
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


def reply_end(data):
    """End of the first reply: its "\\n\\n" plus any further line ends that
    already follow (a reply text may itself end with a line end)."""
    end = data.find(b"\n\n")
    if end < 0:
        return None
    end += 2
    while end < len(data) and data[end:end + 1] == b"\n":
        end += 1
    return end


class GtpClient:
    """A GTP program on pipes. stderr=None reads its standard error through
    a pipe (read_stderr_until, stderr); otherwise it goes to the given file.
    cwd is the working folder the program starts in."""

    def __init__(self, argv, timeout=DEFAULT_TIMEOUT, stderr=None, cwd=None):
        self.argv = list(argv)
        self.timeout = timeout
        self.process = subprocess.Popen(
            self.argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE if stderr is None else stderr, cwd=cwd)
        self._stdout = PipeReader(self.process.stdout)
        self._stderr = PipeReader(self.process.stderr) if stderr is None else None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()

    def send(self, line):
        """Writes one line; "\\n" is added."""
        if self.process.stdin.closed:
            raise EOFError("%s is no longer running" % self.argv[0])
        self.process.stdin.write(to_bytes(line) + b"\n")
        self.process.stdin.flush()

    def _read_stdout(self, predicate, timeout):
        end = self._stdout.wait_for(predicate, timeout or self.timeout)
        if end is None:
            raise EOFError("%s closed its output; got %r" % (self.argv[0], self._stdout.take_all()))
        return self._stdout.take(end)

    def read_reply(self, timeout=None):
        """The raw bytes of the next reply, up to and with its blank line."""
        return self._read_stdout(reply_end, timeout)

    def read_stdout(self, count, timeout=None):
        """Exactly count bytes of standard output (for prompts)."""
        return self._read_stdout(lambda d: count if len(d) >= count else None, timeout)

    def read_until(self, marker, timeout=None):
        """Standard output up to and with the first occurrence of marker."""
        marker = to_bytes(marker)

        def found(data):
            at = data.find(marker)
            return None if at < 0 else at + len(marker)

        return self._read_stdout(found, timeout)

    def command(self, line, timeout=None):
        """Sends a line and returns (success, text) of its reply. The text has
        the sign, the id and the blank removed and no final blank line."""
        self.send(line)
        reply = self.read_reply(timeout).decode("latin-1")
        if reply[:1] not in ("=", "?"):
            raise GtpError("not a GTP reply: %r" % reply)
        head, _, rest = reply.partition(" ")
        return reply[0] == "=", rest[:-2]

    def query(self, line, timeout=None):
        """The stripped text of the reply to a command that must succeed."""
        try:
            success, text = self.command(line, timeout)
        except TimeoutError:
            self.kill()
            raise GtpError("%s gave no answer to %r in %.0f s"
                           % (self.argv[0], line, timeout or self.timeout))
        except (EOFError, OSError) as e:
            raise GtpError("%s ended during %r: %s" % (self.argv[0], line, e))
        if not success:
            raise GtpError("%s refused %r: %s" % (self.argv[0], line, text.strip()))
        return text.strip()

    def read_stderr_until(self, pattern, timeout=None):
        """Standard error up to the end of the first match of a bytes regex."""
        regex = re.compile(to_bytes(pattern) if isinstance(pattern, str) else pattern)

        def found(data):
            match = regex.search(data)
            return None if match is None else match.end()

        end = self._stderr.wait_for(found, timeout or self.timeout)
        if end is None:
            raise EOFError("%s closed standard error; got %r" % (self.argv[0], self._stderr.take_all()))
        return self._stderr.take(end)

    def stderr(self, settle=0.2):
        """Standard error written so far (after a short settling wait)."""
        time.sleep(settle)
        return self._stderr.take_all()

    def close(self, timeout=None):
        """Closes standard input and returns the exit status."""
        if not self.process.stdin.closed:
            self.process.stdin.close()
        return self.wait(timeout)

    def wait(self, timeout=None):
        status = self.process.wait(timeout or self.timeout)
        for reader in (self._stdout, self._stderr):
            if reader:
                reader.join(timeout or self.timeout)
        return status

    def cpu_seconds(self):
        return process_tree_cpu_seconds(self.process.pid)

    def remaining_stdout(self):
        return self._stdout.take_all()

    def quit(self, timeout=30):
        """Ends the program with quit; kills it when it does not go."""
        try:
            self.command("quit", timeout)
            self.close(timeout)
        except (GtpError, TimeoutError, EOFError, OSError, subprocess.TimeoutExpired):
            pass
        self.kill()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for reader in (self._stdout, self._stderr):
            if reader:
                reader.join(5)
        for pipe in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                if pipe:
                    pipe.close()
            except OSError:
                pass
