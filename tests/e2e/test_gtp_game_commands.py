"""Game, move, time and score commands over GTP, with their failure texts."""

import re
import unittest

from gtp_engine import GtpEngine, run_session

SYNTAX = (False, "syntax not understood")
ILLEGAL = (False, "illegal move")
BAD_HANDICAP = (False, "Not a valid number of handicap stones")
OK = (True, "")

# The clock display closes every board display.
DISPLAY_END = rb"\nWhite time: [^\n]*\n\n"


def clocks(stderr):
    """The (black, white) time lines of every clock display."""
    text = stderr.decode("latin-1") if isinstance(stderr, bytes) else stderr
    return list(zip(re.findall(r"^Black time: .*$", text, re.M),
                    re.findall(r"^White time: .*$", text, re.M)))


class GameCase(unittest.TestCase):
    def setUp(self):
        self.engine = GtpEngine()

    def tearDown(self):
        self.engine.kill()

    def expect(self, cases):
        """Sends each (line, (success, text)) in turn and checks the reply."""
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(self.engine.command(line), expected)

    def showboard(self):
        """The display that showboard writes on standard error (its reply is
        the diagram alone)."""
        success, diagram = self.engine.command("showboard")
        self.assertTrue(success)
        self.assertIn("   a b c ", diagram)
        return self.engine.read_stderr_until(DISPLAY_END).decode("latin-1")


class Boardsize(GameCase):
    def test_sizes_and_failures(self):
        self.expect([
            ("boardsize 1", (False, "unacceptable size")),
            ("boardsize 26", (False, "unacceptable size")),
            ("boardsize -9", (False, "unacceptable size")),
            ("boardsize 4294967305", (False, "unacceptable size")),
            ("boardsize", SYNTAX),
            ("boardsize nine", SYNTAX),
            ("boardsize 999999999999999999999999", SYNTAX),
            ("boardsize 2", OK),
            ("boardsize 25", OK),
            ("boardsize 9", OK),
        ])
        board = self.showboard()
        self.assertIn("   a b c d e f g h j \n", board)
        self.assertIn(" 9 . . . . . . . . .  9\n", board)

    def test_boardsize_resets_komi_history_and_clock(self):
        self.expect([
            ("komi 0.5", OK), ("time_settings 60 0 0", OK), ("play b d4", OK),
            ("boardsize 9", OK), ("mc_score", (True, "W+7.5")),
            ("undo", (False, "cannot undo")),
        ])
        self.assertEqual(clocks(self.showboard())[-1],
                         ("Black time: 00:01:00", "White time: 00:01:00"))


class ClearBoardAndKomi(GameCase):
    def test_clear_board_keeps_size_and_komi(self):
        self.expect([
            ("boardsize 9", OK), ("komi 3", OK), ("play b e5", OK),
            ("clear_board", OK), ("undo", (False, "cannot undo")),
            ("mc_score", (True, "W+3.0")),
        ])
        self.assertIn(" 9 . . . . . . . . .  9\n", self.showboard())

    def test_komi_values_and_failures(self):
        self.expect([
            ("komi", SYNTAX), ("komi abc", SYNTAX), ("komi 1e99", SYNTAX),
            # No more komi than the board's points.
            ("komi 1e38", SYNTAX), ("komi 361.5", SYNTAX), ("komi -362", SYNTAX),
            ("komi 361", OK), ("komi -361", OK), ("boardsize 5", OK),
            ("komi 25.5", SYNTAX), ("komi -25", OK), ("mc_score", (True, "B+25.0")),
            ("komi 6.5", OK), ("mc_score", (True, "W+6.5")),
            ("komi -2", OK), ("mc_score", (True, "B+2.0")),
            ("komi 0", OK), ("mc_score", (True, "0")),
        ])

    def test_komi_survives_undo_and_redo_of_history(self):
        # A new komi holds for the positions before it as well.
        self.expect([
            ("boardsize 9", OK), ("play b a1", OK), ("play w j9", OK),
            ("komi 0.5", OK), ("undo", OK), ("undo", OK),
            ("mc_score", (True, "W+0.5")),
            ("play b a1", OK), ("mc_score", (True, "B+0.5")),
        ])


class Play(GameCase):
    def test_play_and_refusals(self):
        self.expect([
            ("play b d4", OK),
            ("play w d4", ILLEGAL),
            ("play b i5", ILLEGAL),
            ("play b a0", ILLEGAL),
            ("play b z1", ILLEGAL),
            ("play b t20", ILLEGAL),
            ("play red d5", ILLEGAL),
            ("play b 44", ILLEGAL),
            ("play b d99999999999", ILLEGAL),
            ("play b", SYNTAX),
            ("play", SYNTAX),
            ("PLAY W Q16", OK),
            ("play white t19", OK),
            ("play black a1", OK),
        ])
        board = self.showboard()
        self.assertIn("19 . . . . . . . . . . . . . . . . . . O 19", board)
        self.assertIn("16 . . . + . . . . . + . . . . . O . . . 16", board)
        self.assertIn(" 4 . . . X . . . . . + . . . . . + . . .  4", board)
        self.assertIn(" 1(X). . . . ", board)

    def test_refused_move_leaves_game_unchanged(self):
        self.expect([("play b d4", OK)])
        before = self.showboard()
        self.expect([("play w d4", ILLEGAL), ("play b i9", ILLEGAL)])
        self.assertEqual(self.showboard(), before)

    def test_pass_belongs_to_the_colour_given(self):
        cases = [
            (["play b d4", "play b pass"], "White (O) to move", 1),
            (["play w pass"], "Black (X) to move", 1),
            (["play w resign"], "Black (X) to move", 1),
            (["play b PASS"], "White (O) to move", 1),
            (["play b pass", "play w pass"], "Black (X) to move", 2),
        ]
        for lines, side, passes in cases:
            with self.subTest(lines=lines):
                self.expect([("clear_board", OK)] + [(line, OK) for line in lines])
                board = self.showboard()
                self.assertIn("Passes: %d " % passes, board)
                self.assertIn(side, board)
        self.expect([("undo", OK)])
        self.assertIn("Passes: 1 ", self.showboard())

    def test_only_the_word_pass_is_a_pass(self):
        self.expect([
            ("play b passx", ILLEGAL),
            ("play b xpass", ILLEGAL),
            ("play w bypass", ILLEGAL),
            ("play b resigned", ILLEGAL),
            ("play pass", SYNTAX),
            ("play pass b", ILLEGAL),
            ("play red pass", ILLEGAL),
        ])
        self.assertIn("Passes: 0 ", self.showboard())

    def test_suicide_and_ko_recapture_are_refused(self):
        ko = ["play b b5", "play w c5", "play b a4", "play w b4", "play b b3",
              "play w c3", "play b j9", "play w d4", "play b c4"]
        cases = [
            (["play b a2", "play b b1"], "play w a1"),
            (["play w a1", "play w b1", "play b a3", "play b b2", "play b c1"], "play w a2"),
            (ko, "play w b4"),
        ]
        for lines, refused in cases:
            with self.subTest(refused=refused, after=lines[-1]):
                self.expect([("boardsize 9", OK)] + [(line, OK) for line in lines])
                before = self.showboard()
                self.expect([(refused, ILLEGAL)])
                self.assertEqual(self.showboard(), before)
        # After a pass the ko point may be played again.
        self.expect([("play w pass", OK), ("play b pass", OK), ("play w b4", OK)])
        self.assertIn("White (O) Prisoners: 1", self.showboard())

    def test_capture_shows_in_prisoners(self):
        self.expect([("boardsize 9", OK), ("play b a2", OK), ("play w a1", OK),
                     ("play b b1", OK)])
        board = self.showboard()
        self.assertIn("Black (X) Prisoners: 1", board)
        self.assertIn(" 1 .(X). ", board)


class UndoAndShowboard(GameCase):
    def test_undo(self):
        self.expect([
            ("undo", (False, "cannot undo")),
            ("play b d4", OK), ("play w q16", OK),
            ("undo", OK), ("undo", OK), ("undo", (False, "cannot undo")),
        ])
        self.assertNotIn("X", self.showboard().split("Hash:")[0].split("to move")[1])

    def test_showboard_replies_with_the_diagram(self):
        out, _, status = run_session(["boardsize 5", "play b c3", "play w b2", "9 showboard"])
        self.assertEqual(out.split(b"= \n\n" * 3, 1)[1],
                         b"=9 \nBlack (X) to move    Black prisoners: 0    White prisoners: 0\n"
                         b"   a b c d e \n"
                         b" 5 . . . . .  5\n"
                         b" 4 . . . . .  4\n"
                         b" 3 . . X . .  3\n"
                         b" 2 .(O). . .  2\n"
                         b" 1 . . . . .  1\n"
                         b"   a b c d e \n\n")
        self.assertEqual(status, 0)

    def test_showboard_reply_comes_before_the_display(self):
        out, _, status = run_session(["9 showboard"], merge_stderr=True)
        self.assertTrue(out.startswith(b"=9 \nBlack (X) to move "), out[:40])
        self.assertIn(b"a b c d e f g h j k l m n o p q r s t \n\n\nPasses: 0 ", out)
        self.assertIn(b"Black time: 00:30:00\nWhite time: 00:30:00\n\n", out)
        self.assertEqual(status, 0)


class TimeCommands(GameCase):
    def test_time_settings(self):
        self.expect([
            ("time_settings 600 30", SYNTAX),
            ("time_settings", SYNTAX),
            ("time_settings 600 x 5", SYNTAX),
            ("time_settings 21474837 0 0", SYNTAX),
            ("time_settings -21474837 0 0", SYNTAX),
            ("time_settings 0 21474837 1", SYNTAX),
            ("time_settings 0 0 4294967321", SYNTAX),
            ("time_settings -1 0 0", SYNTAX),
            ("time_settings 600 -30 5", SYNTAX),
            ("time_settings 600 30 -5", SYNTAX),
            ("time_settings 21474836 0 0", OK),
        ])
        self.assertEqual(clocks(self.showboard())[-1],
                         ("Black time: 5965:13:56", "White time: 5965:13:56"))
        self.expect([("time_settings 600 30 5", OK)])
        self.assertEqual(clocks(self.showboard())[-1],
                         ("Black time: 00:10:00", "White time: 00:10:00"))

    def test_refused_time_settings_keep_the_clock(self):
        self.expect([("time_settings 90 0 0", OK), ("time_settings 21474837 0 0", SYNTAX),
                     ("kgs-time_settings canadian 600 30", SYNTAX)])
        self.assertEqual(clocks(self.showboard())[-1],
                         ("Black time: 00:01:30", "White time: 00:01:30"))

    def test_kgs_time_settings(self):
        cases = [
            ("kgs-time_settings absolute 60", "Black time: 00:01:00"),
            ("kgs-time_settings none", "Black time: 00:00:00"),
            ("kgs-time_settings canadian 120 30 5", "Black time: 00:02:00"),
            ("kgs-time_settings byoyomi 3600 30 3", "Black time: 01:00:00"),
            ("kgs-time_settings my_absolute_time 7", "Black time: 00:00:07"),
        ]
        for line, black_line in cases:
            with self.subTest(line=line):
                self.assertEqual(self.engine.command(line), OK)
                self.assertEqual(clocks(self.showboard())[-1][0], black_line)
        self.expect([
            ("kgs-time_settings", SYNTAX),
            ("kgs-time_settings fischer 60 10", SYNTAX),
            ("kgs-time_settings absolute", SYNTAX),
            ("kgs-time_settings byoyomi 60 30", SYNTAX),
            ("kgs-time_settings absolute 21474837", SYNTAX),
            ("kgs-time_settings canadian 60 30 4294967321", SYNTAX),
            ("kgs-time_settings absolute -60", SYNTAX),
            ("kgs-time_settings canadian 60 -30 5", SYNTAX),
            ("kgs-time_settings canadian 60 30 -5", SYNTAX),
            ("kgs-time_settings byoyomi -60 30 3", SYNTAX),
            ("kgs-time_settings byoyomi 60 30 -3", SYNTAX),
        ])
        self.assertEqual(clocks(self.showboard())[-1][0], "Black time: 00:00:07")

    def test_time_left(self):
        self.expect([
            ("time_settings 600 30 5", OK),
            ("time_left b 100 3", OK),
            ("time_left white 45 0", OK),
        ])
        self.assertEqual(clocks(self.showboard())[-1],
                         ("Black time: 00:01:40, 3 stones left", "White time: 00:00:45"))
        self.expect([
            ("time_left", SYNTAX),
            ("time_left b", SYNTAX),
            ("time_left b 10", SYNTAX),
            ("time_left b ten 0", SYNTAX),
            ("time_left red 10", SYNTAX),
            ("time_left b 21474837 0", SYNTAX),
            ("time_left b 10 4294967296", SYNTAX),
            ("time_left b -10 0", SYNTAX),
            ("time_left b 10 -1", SYNTAX),
            ("time_left red 10 0", (False, "Color in time adjust not understood.")),
        ])

    def test_time_left_colour_failure_ends_with_one_empty_line(self):
        out, _, _ = run_session(["time_left red 10 0", "4 time_left x 1 1"])
        self.assertEqual(out, b"? Color in time adjust not understood.\n\n"
                              b"?4 Color in time adjust not understood.\n\n")


class Handicap(GameCase):
    def test_fixed_handicap(self):
        self.expect([
            ("fixed_handicap 1", BAD_HANDICAP),
            ("fixed_handicap 10", BAD_HANDICAP),
            ("fixed_handicap four", BAD_HANDICAP),
            ("fixed_handicap", BAD_HANDICAP),
            ("fixed_handicap 4294967300", BAD_HANDICAP),
            ("fixed_handicap 4", (True, "d4 d16 q4 q16")),
            ("undo", (False, "cannot undo")),
        ])
        self.assertIn("White (O) to move", self.showboard())

    def test_fixed_handicap_sizes(self):
        self.expect([
            ("fixed_handicap 9", (True, "d4 d10 d16 k4 k10 k16 q4 q10 q16")),
            ("boardsize 9", OK),
            ("fixed_handicap 5", (True, "c3 c7 e5 g3 g7")),
            ("boardsize 8", OK),
            ("fixed_handicap 5", BAD_HANDICAP),
            ("fixed_handicap 4", (True, "c3 c6 f3 f6")),
            ("boardsize 6", OK),
            ("fixed_handicap 2", BAD_HANDICAP),
        ])

    def test_set_free_handicap(self):
        self.expect([
            ("set_free_handicap q16 d4", (True, "d4 q16")),
            ("undo", OK),
        ])
        # Free stones are ordinary black moves: white moves after each.
        self.assertIn("White (O) to move", self.showboard())
        self.expect([("undo", OK), ("undo", (False, "cannot undo")),
                     ("set_free_handicap k10 d4 c3", (True, "c3 d4 k10"))])

    def test_refused_handicap_changes_nothing(self):
        every_point = " ".join("%s%d" % (c, r) for c in "abcdefghj" for r in range(1, 10))
        cases = [
            ("set_free_handicap a1 a1", ILLEGAL),
            ("set_free_handicap k10 i5 d4", ILLEGAL),
            ("set_free_handicap a1 pass", ILLEGAL),
            ("set_free_handicap", ILLEGAL),
            ("set_free_handicap e5", ILLEGAL),
            ("set_free_handicap " + every_point, ILLEGAL),
            ("fixed_handicap 1", BAD_HANDICAP),
            ("place_free_handicap 1", SYNTAX),
            ("place_free_handicap 81", SYNTAX),
        ]
        self.expect([("boardsize 9", OK)])
        empty = self.showboard()
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(self.engine.command(line), expected)
                self.assertEqual(self.showboard(), empty)
        success, stones = self.engine.command("set_free_handicap " + every_point[3:])
        self.assertTrue(success)
        self.assertEqual(len(stones.split()), 80)

    def test_handicap_needs_an_empty_board(self):
        not_empty = (False, "board not empty")
        for setup in (["play w c3"], ["play b pass"], ["fixed_handicap 9"],
                      ["set_free_handicap a1 b2"], ["place_free_handicap 4"]):
            with self.subTest(setup=setup):
                self.expect([("clear_board", OK)])
                for line in setup:
                    self.assertTrue(self.engine.command(line)[0], line)
                before = self.showboard()
                self.expect([("fixed_handicap 2", not_empty),
                             ("set_free_handicap d4 q16", not_empty),
                             ("place_free_handicap 2", not_empty)])
                self.assertEqual(self.showboard(), before)
        self.expect([("clear_board", OK), ("fixed_handicap 2", (True, "d4 q16"))])


class McScore(GameCase):
    def test_mc_score(self):
        self.expect([
            ("mc_score", (True, "W+7.5")),
            ("7 komi 0", OK),
            ("mc_score", (True, "0")),
            ("boardsize 9", OK), ("komi 0", OK),
            ("play b a1", OK), ("play b b2", OK),
            # Only single-point eyes count: a1 stone, b2 stone, no eye yet.
            ("mc_score", (True, "B+2.0")),
            ("play b c1", OK),
            ("mc_score", (True, "B+4.0")),
            ("komi 3.5", OK),
            ("mc_score", (True, "B+0.5")),
            ("play w j9", OK), ("play w h8", OK), ("play w j7", OK),
            # White: four stones and the eyes h9 and j8.
            ("play w g9", OK), ("mc_score", (True, "W+5.5")),
            ("mc_score extra words", (True, "W+5.5")),
        ])


if __name__ == "__main__":
    unittest.main()
