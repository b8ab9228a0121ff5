"""One refereed game between two GTP programs.

The referee (GNU Go) is told every move and refuses the illegal ones: an
illegal move, a crash, a hang or a refusal of a legal move loses the game
for the side at fault. A game that ends in two passes is scored by the
referee; when the players' and the referee's dead-stone lists differ, the
game is played on with kgs-genmove_cleanup (genmove for a player without it)
until two more passes, and then scored.

Each player gets time_settings 0 S 1 before the game and time_left S 1
before each of its moves, as a server sends them for S seconds a move.
Each player's wall seconds are taken for every move, and its CPU seconds
(its process and every process it started) from the end of the set-up to
the end of the game, so that thinking between its moves counts too.
"""

import collections
import subprocess
import time

from gtp_client import GtpClient, GtpError, colour_name

GameSettings = collections.namedtuple("GameSettings", "size komi handicap seconds max_moves")

START_TIMEOUT = 300.0  # the first reply waits for the program's start-up


class MatchAborted(Exception):
    """The match cannot go on: a program does not start or set up, or the
    referee fails."""


class Stopped(Exception):
    """The match was stopped while the game was played."""


class Forfeit(Exception):
    def __init__(self, colour, reason):
        super().__init__(reason)
        self.colour = colour


class Player:
    """One side: its label in the match, its program, its move times and the
    CPU seconds it used in the game."""

    def __init__(self, label, argv, log):
        self.label = label
        self.name = label
        self.seconds = []
        self.cpu_seconds = 0.0
        self.cleanup_command = "genmove"
        try:
            self.client = GtpClient(argv, timeout=START_TIMEOUT, stderr=log)
        except OSError as e:
            raise MatchAborted("cannot start %s: %s" % (" ".join(argv), e))


class Game:
    def __init__(self, settings, players, referee, stop):
        self.settings = settings
        self.players = players  # black, white
        self.referee = referee
        self.stop = stop
        self.moves = []  # (colour, vertex)
        self.handicap_stones = []

    def set_up(self):
        s = self.settings
        try:
            for program in [self.referee] + [p.client for p in self.players]:
                for line in ("boardsize %d" % s.size, "clear_board", "komi %g" % s.komi):
                    program.query(line)
            if s.handicap:
                self.handicap_stones = self.referee.query("fixed_handicap %d" % s.handicap).upper().split()
                for p in self.players:
                    stones = p.client.query("fixed_handicap %d" % s.handicap).upper().split()
                    if sorted(stones) != sorted(self.handicap_stones):
                        raise MatchAborted("%s puts handicap stones on %s, the referee on %s"
                                           % (p.label, " ".join(stones), " ".join(self.handicap_stones)))
            for p in self.players:
                success, name = p.client.command("name")
                if success and name.strip():
                    success, version = p.client.command("version")
                    p.name = " ".join([name.strip()] + ([version.strip()] if success else [])).strip()
                if p.client.command("known_command kgs-genmove_cleanup") == (True, "true"):
                    p.cleanup_command = "kgs-genmove_cleanup"
                if s.seconds:
                    p.client.command("time_settings 0 %d 1" % s.seconds)
        except (GtpError, TimeoutError, EOFError, OSError) as e:
            raise MatchAborted("set-up failed: %s" % e)

    def referee_command(self, line):
        try:
            return self.referee.command(line)
        except (GtpError, TimeoutError, EOFError, OSError) as e:
            raise MatchAborted("the referee failed on %r: %s" % (line, e))

    def genmove(self, colour, command):
        player = self.players[colour]
        name = colour_name(colour)
        try:
            if self.settings.seconds:
                player.client.command("time_left %s %d 1" % (name, self.settings.seconds))
            started = time.monotonic()
            move = player.client.query("%s %s" % (command, name),
                                       timeout=START_TIMEOUT + 10 * self.settings.seconds)
            player.seconds.append(time.monotonic() - started)
        except (GtpError, TimeoutError, EOFError, OSError) as e:
            raise Forfeit(colour, "%s: %s" % (player.label, e))
        return move.lower()

    def tell(self, colour, move):
        """Plays a move on the referee and on the other player."""
        name = colour_name(colour)
        if not self.referee_command("play %s %s" % (name, move))[0]:
            raise Forfeit(colour, "%s played the illegal move %r" % (self.players[colour].label, move))
        other = self.players[1 - colour]
        try:
            other.client.query("play %s %s" % (name, move))
        except GtpError as e:
            raise Forfeit(1 - colour, "%s: %s" % (other.label, e))
        self.moves.append((colour, move))

    def phase(self, colour, cleanup, limit):
        """Plays until two passes or limit moves in all; returns the end
        ("passes", "resign" or "move limit") and the colour to move."""
        passes = 0
        while passes < 2:
            if len(self.moves) >= limit:
                return "move limit", colour
            if self.stop.is_set():
                raise Stopped()
            command = self.players[colour].cleanup_command if cleanup else "genmove"
            move = self.genmove(colour, command)
            if move == "resign":
                return "resign", colour
            self.tell(colour, move)
            passes = passes + 1 if move == "pass" else 0
            colour = 1 - colour
        return "passes", colour

    def dead_stones_disputed(self):
        lists = []
        for colour, p in enumerate(self.players):
            try:
                success, text = p.client.command("final_status_list dead")
            except (GtpError, TimeoutError, EOFError, OSError) as e:
                raise Forfeit(colour, "%s: %s" % (p.label, e))
            if success:
                lists.append(set(text.upper().split()))
        success, text = self.referee_command("final_status_list dead")
        if success:
            lists.append(set(text.upper().split()))
        return any(other != lists[0] for other in lists[1:])

    def play(self):
        """Returns (winner colour or None for a draw, result text, end, note)."""
        s = self.settings
        self.set_up()
        cpu_at_start = [p.client.cpu_seconds() for p in self.players]
        try:
            return self.play_on(s)
        finally:
            for p, start in zip(self.players, cpu_at_start):
                # A program that was killed has left no count to read.
                p.cpu_seconds = max(0.0, p.client.cpu_seconds() - start)

    def play_on(self, s):
        """The game from its first move: play's result."""
        try:
            end, colour = self.phase(1 if s.handicap else 0, False, s.max_moves)
            note = ""
            if end == "passes" and self.dead_stones_disputed():
                note = "dead stones disputed, played on with cleanup moves"
                end, colour = self.phase(colour, True, s.max_moves + s.size * s.size)
        except Forfeit as f:
            winner = 1 - f.colour
            return winner, "%s+F" % "BW"[winner], "forfeit", str(f)
        if end == "resign":
            winner = 1 - colour
            return winner, "%s+R" % "BW"[winner], "resign", note
        success, result = self.referee_command("final_score")
        result = result.strip().upper()
        if not success or result[:2] not in ("B+", "W+", "0"):
            raise MatchAborted("the referee cannot score the game: %r" % result)
        winner = {"B+": 0, "W+": 1}.get(result[:2])
        return winner, result, "score" if end == "passes" else end, note


def play_game(settings, sides, referee_argv, log, stop):
    """Plays one game; sides are (label, argv) of black and white. Returns
    the Game and (winner colour or None, result, end, note)."""
    players = []
    referee = None
    try:
        try:
            referee = GtpClient(referee_argv, timeout=START_TIMEOUT, stderr=subprocess.DEVNULL)
        except OSError as e:
            raise MatchAborted("cannot start the referee %s: %s" % (" ".join(referee_argv), e))
        for label, argv in sides:
            players.append(Player(label, argv, log))
        game = Game(settings, players, referee, stop)
        return game, game.play()
    finally:
        for program in [p.client for p in players] + ([referee] if referee else []):
            program.quit()
