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
POSITIONS = [
    ("white stone in black's area", WALLS + ["w a5"]),
    ("one in each area", WALLS + ["w a5", "b j5"]),
    ("three stones", WALLS + ["w b2", "b h8", "w a8"]),
    ("seki", SEKI),
]


def winner(score):
    return score[0] if score != "0" else "0"


@unittest.skipUnless(os.access(GNUGO, os.X_OK), "GNU Go is not installed")
class DeadStonesAgainstGnuGo(unittest.TestCase):
    def judge(self, peer, moves, passes_before):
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
        return statuses, winner(peer.ok("final_score"))

    def test_dead_stones_seki_and_winner_agree(self):
        # The late cases start past move 2*N*N, where the estimate's playouts
        # used to play no move at all and found nothing dead.
        with GtpEngine(("--gtp", "--nonets")) as engine, \
                GtpEngine(["--mode", "gtp", "--chinese-rules"], program=GNUGO) as gnugo:
            for name, moves in POSITIONS:
                for passes_before in (0, 90):
                    with self.subTest(position=name, passes_before=passes_before):
                        expected = self.judge(gnugo, moves, passes_before)
                        self.assertEqual(self.judge(engine, moves, passes_before), expected)


if __name__ == "__main__":
    unittest.main()
