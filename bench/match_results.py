"""The results file of a match, which makes a match resumable.

The first line holds the match's settings as JSON; every later line is one
finished game, appended as it ends. Opened again with the same settings, the
file gives back its games so that only the others are played; a file of
other settings is refused, so two matches never mix. A line cut short by a
killed run is dropped when the file is opened.
"""

import json
import os
import sys


class ResultsError(Exception):
    pass


class ResultsFile:
    """The finished games by number; path None keeps them in memory only."""

    def __init__(self, path, settings):
        self.path = path
        self.records = {}
        if path is None:
            return
        if os.path.exists(path) and os.path.getsize(path) > 0:
            self._read(settings)
        else:
            self._write_line({"match": settings})

    def _read(self, settings):
        with open(self.path, "rb") as f:
            data = f.read()
        complete = data.rfind(b"\n") + 1
        if complete < len(data):
            print("%s: dropping an unfinished last line" % self.path, file=sys.stderr)
            with open(self.path, "r+b") as f:
                f.truncate(complete)
        if complete == 0:
            self._write_line({"match": settings})
            return
        lines = data[:complete].decode().splitlines()
        try:
            entries = [json.loads(line) for line in lines if line.strip()]
        except ValueError as e:
            raise ResultsError("%s: not a results file: %s" % (self.path, e))
        if not entries or "match" not in entries[0]:
            raise ResultsError("%s: not a results file (no settings line)" % self.path)
        stored = entries[0]["match"]
        if stored != settings:
            changed = sorted(k for k in set(stored) | set(settings) if stored.get(k) != settings.get(k))
            raise ResultsError("%s holds a match with other settings: %s" % (self.path, "; ".join(
                "%s was %r, now %r" % (k, stored.get(k), settings.get(k)) for k in changed)))
        for entry in entries[1:]:
            self.records[entry["game"]] = entry

    def _write_line(self, entry):
        with open(self.path, "a") as f:
            f.write(json.dumps(entry) + "\n")
            f.flush()
            os.fsync(f.fileno())

    def append(self, record):
        self.records[record["game"]] = record
        if self.path is not None:
            self._write_line(record)
