"""The pn reader through GTP: its lines on standard error, its verdicts,
and a game left as it was."""

import re
import unittest

from gtp_engine import GtpEngine, run_session

READER_LINE = re.compile(rb"^(Scanning group|P: |Marking ).*\n", re.M)
FINAL_LINE = re.compile(r"P: (\d+) D: (\d+) Iter: (\d+) PV: ((?:\S+ )*)$")


def plays(colour, points):
    return ["play %s %s" % (colour, p) for p in points.split()]


def read(setup):
    """Runs pn after the setup lines; returns [(scanned, final line match,
    marked ids)] per string read."""
    out, err, status = run_session(["boardsize 9"] + setup + ["pn"])
    assert status == 0
    assert out == b"= \n\n" * (len(setup) + 2), out
    lines = err.decode().splitlines()
    results = []
    for i, line in enumerate(lines):
        if line.startswith("Scanning group "):
            final = next(FINAL_LINE.match(l) for l in lines[i + 1:] if FINAL_LINE.match(l))
            marking = next(l for l in lines[i + 1:] if l.startswith("Marking "))
            results.append((line.split()[-1], final, marking[len("Marking "):-len("as seen")].split()))
    return results, err


class PnReader(unittest.TestCase):
    def test_nothing_to_read_prints_nothing(self):
        for setup in ([], plays("b", "c3 g7") + plays("w", "e5")):
            out, err, status = run_session(["boardsize 9"] + setup + ["pn"])
            self.assertEqual(status, 0)
            self.assertEqual(out, b"= \n\n" * (len(setup) + 2))
            self.assertEqual(err, b"")

    def test_two_eyed_group_is_solved_at_once(self):
        # Eyes at a1 and c1.
        results, err = read(plays("b", "b1 a2 b2 c2 d2 d1"))
        (name, final, marked), = results
        self.assertEqual(final.groups()[:3], ("0", "10000000", "0"))
        self.assertEqual(final.group(4), "")
        self.assertEqual(marked, [name])
        self.assertRegex(err.decode(), r"^Scanning group \w+\nP: 0 D: 10000000 Iter: 0 PV: \n"
                                       r"Marking \w+ as seen\n$")

    def test_ladder_and_net_are_captured(self):
        ladder = plays("b", "d4 d3") + plays("w", "d5 c4 e4 c3 d2")  # black to move
        net = plays("w", "c4 d5 d3 e3 f3") + plays("b", "d4 e4")  # white to move
        for setup, string, first in ((ladder, "d3", None), (net, "e4", "f5")):
            results, _ = read(setup)
            final = dict((name, final) for name, final, _ in results)[string]
            self.assertEqual(final.group(2), "0", final.group(0))
            self.assertEqual(final.group(1), "10000000")
            self.assertGreater(int(final.group(3)), 0)
            if first:
                self.assertEqual(final.group(4).split()[0], first)

    def test_opponent_on_the_vital_point_kills(self):
        # Black has an eye at a1; e1 decides whether d1 becomes a second one.
        # White to move plays e1; GNU Go, as referee, agrees.
        setup = plays("b", "a2 b2 c2 d2 e2 b1 c1") + plays("w", "a3 b3 c3 d3 e3 f3 f2 f1") + [
            "play b h8"]
        results, _ = read(setup)
        final = dict((name, final) for name, final, _ in results)["b2"]
        self.assertEqual(final.group(2), "0", final.group(0))
        with GtpEngine(program="/usr/games/gnugo", args=("--mode", "gtp")) as gnugo:
            for line in ["boardsize 9"] + setup:
                gnugo.ok(line)
            self.assertEqual(gnugo.ok("attack b2"), "1 E1")

    def test_linked_string_is_read_once(self):
        # b1-c1 and e1-f1 share d1 on the edge.
        results, _ = read(plays("b", "b1 c1 e1 f1") + ["play w h8"])
        (name, _, marked), = results
        self.assertEqual(marked[0], name)
        self.assertEqual(len(marked), 2)
        self.assertEqual(sorted(m[0] in "bc" for m in marked), [False, True])

    def test_unsolvable_string_stops_at_the_limit(self):
        results, _ = read(plays("b", "e5 e6"))
        (_, final, _), = results
        self.assertEqual(final.group(3), "5000")
        self.assertNotIn("0", (final.group(1), final.group(2)))

    def test_game_is_unchanged(self):
        setup = ["boardsize 9"] + plays("b", "d4 d3") + plays("w", "d5 c4 e4 c3 d2")
        after = ["showboard", "printsgf", "undo", "showboard", "printsgf", "play b e3",
                 "showboard"]
        out, err, status = run_session(setup + ["pn"] + after)
        plain_out, plain_err, plain_status = run_session(setup + after)
        self.assertEqual((status, plain_status), (0, 0))
        self.assertEqual(out, b"= \n\n" + plain_out)
        self.assertEqual(READER_LINE.sub(b"", err), plain_err)
        self.assertIn(b"Scanning group", err)


if __name__ == "__main__":
    unittest.main()
