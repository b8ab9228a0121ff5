"""Dead stones of finished positions, with GNU Go as the referee."""

import os
import unittest

from gtp_engine import GtpEngine

GNUGO = "/usr/games/gnugo"

# Two walls with lone stones inside the other side's area: c and g columns,
# the dame between them.
WALLS = ["b c%d" % row for row in range(1, 10)] + ["w g%d" % row for row in range(1, 10)]
# A seki between c-d (black) and e (white), which share only d2 and d8; both
# sides live beside it.
SEKI = (["w " + v for v in "a2 a4 a6 a8".split()] + ["w b%d" % row for row in range(1, 10)]
        + ["w e%d" % row for row in range(1, 10)]
        + ["b c%d" % row for row in range(1, 10)] + ["b " + v for v in "d1 d3 d4 d5 d6 d7 d9".split()]
        + ["b %s%d" % (column, row) for column in "fh" for row in range(1, 10)]
        + ["b " + v for v in "g2 g4 g6 g8 j2 j4 j6 j8".split()])


def stones(diagram):
    """The moves that set up a 9x9 diagram (X black, O white), top row first."""
    points = "".join(diagram.split())
    assert len(points) == 81, diagram
    moves = []
    for index, point in enumerate(points):
        row, column = divmod(index, 9)
        if point in "XO":
            moves.append("%s %s%d" % ("b" if point == "X" else "w", "abcdefghj"[column], 9 - row))
    return moves


# White owns the top left and black the right; the bottom left three rows
# hold the shape, enclosed by white.
IN_WHITE = """
......OX.
......OX.
......OX.
......OX.
......OX.
OOOOOOOX.
%sOX.
%sOX.
%sOX.
"""


def in_white(*rows):
    return stones(IN_WHITE % rows)


def in_black(*rows):
    swapped = [row.translate(str.maketrans("XO", "OX")) for row in rows]
    return [("w" if move[0] == "b" else "b") + move[1:] for move in in_white(*swapped)]


# Small seki and the shapes beside them that kill. Strings under six stones
# could fill a shared liberty in the estimate's playouts.
SMALL_SHAPES = [
    # Black d1-f2 (eye e1) and white a2-c2 b1 (eye a1) share c1.
    ("seki of one-eyed strings", stones("""
        ..XO.....
        ..XO.....
        ..XO.....
        ..XO.....
        ..XO.....
        ..XO.....
        XXXOOOO..
        OOOXXXO..
        .O.X.XO..""")),
    # The same with a white stone on a1: one eye against none.
    ("capturing race", stones("""
        ..XO.....
        ..XO.....
        ..XO.....
        ..XO.....
        ..XO.....
        ..XO.....
        XXXOOOO..
        OOOXXXO..
        O..X.XO..""")),
    # Three white stones in black's straight five: neither side can fill.
    ("seki in a straight five", in_white("OOOOOO", "XXXXXX", ".OOO.X")),
    # White fills a2, giving up three stones; a2 again leaves black one eye.
    ("nakade by a sacrifice", in_white("XXXOOO", ".OXOOO", "O.XOOO")),
    ("bulky five with its vital point taken", in_white("XXXOOO", "..XXOO", ".O.XOO")),
    # A throw-in on a1 or b1 leaves one eye.
    ("two-point eye", in_black("XXXXXX", "OOOX..", "..OX..")),
]
POSITIONS = [
    ("white stone in black's area", WALLS + ["w a5"]),
    ("one in each area", WALLS + ["w a5", "b j5"]),
    ("three stones", WALLS + ["w b2", "b h8", "w a8"]),
    ("seki", SEKI),
] + SMALL_SHAPES
# The small shapes leave no dame, and their scores agree to the point; the
# other positions leave dame, which GNU Go counts otherwise, and their
# winners agree.
EXACT_SCORE = {name for name, _ in SMALL_SHAPES}


def winner(score):
    return score[0] if score != "0" else "0"


@unittest.skipUnless(os.access(GNUGO, os.X_OK), "GNU Go is not installed")
class DeadStonesAgainstGnuGo(unittest.TestCase):
    def judge(self, peer, name, moves, passes_before):
        peer.ok("boardsize 9")
        peer.ok("clear_board")
        peer.ok("komi 0.5")
        for _ in range(passes_before):
            peer.ok("play b pass")
            peer.ok("play w pass")
        for move in moves + ["b pass", "w pass"]:
            peer.ok("play " + move)
        statuses = {status: set(peer.ok("final_status_list " + status).lower().split())
                    for status in ("dead", "seki")}
        score = peer.ok("final_score")
        return statuses, score if name in EXACT_SCORE else winner(score)

    def test_dead_stones_seki_and_score_agree(self):
        # The late cases start past move 2*N*N, where the estimate's playouts
        # used to play no move at all and found nothing dead.
        with GtpEngine(("--gtp", "--nonets")) as engine, \
                GtpEngine(["--mode", "gtp", "--chinese-rules"], program=GNUGO) as gnugo:
            for name, moves in POSITIONS:
                for passes_before in (0, 90):
                    with self.subTest(position=name, passes_before=passes_before):
                        expected = self.judge(gnugo, name, moves, passes_before)
                        self.assertEqual(self.judge(engine, name, moves, passes_before), expected)


if __name__ == "__main__":
    unittest.main()
