#!/usr/bin/env python3
"""Plays a match between two GTP programs and prints its score, Elo and SPRT.

The engine and the opponent are command lines (the word gnugo stands for GNU
Go level 10 under Chinese rules), for example two builds of this engine or
this engine against GNU Go. Colours alternate: the engine takes black in odd
games. With --handicap N the opponent takes black and N fixed handicap
stones in every game, and komi is 0.5 unless --komi says otherwise. Every
player gets --seconds a move through time_settings and time_left; GNU Go
referees every game (legality, and the score of games that end in passes).
Each side's wall seconds a move and its CPU seconds a move (user and system
time of its process and of every process it started, from /proc) are
printed and kept in the results: equal time is not equal CPU when a side
runs more threads than it is given, as an OpenCL CPU device may.

After each game it prints the running score, the engine's Elo difference
with its 95% interval and the SPRT's log-likelihood ratio; the match stops
when the SPRT accepts a hypothesis (unless --no-sprt), when --first-to W is
decided (the engine has W points, or can no longer reach them in --games), or
after --games.

usage: match.py --engine "build/vexlo --gtp --threads 2 --noponder"
                [--opponent gnugo] [--games 100] [--size 9] [--komi 7.5]
                [--handicap N] [--seconds 2] [--parallel N] [--results FILE]
                [--sgf DIR] [--log FILE] [--elo0 0] [--elo1 15] [--first-to W]

With --results every finished game is appended to FILE as it ends; the same
command run again plays only the games not in it, so a match can be
stopped and resumed (or extended with a larger --games).
"""

import argparse
import concurrent.futures
import os
import shlex
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gtp_client import GNUGO  # noqa: E402
from match_game import GameSettings, MatchAborted, Stopped, play_game  # noqa: E402
from match_results import ResultsError, ResultsFile  # noqa: E402
from match_sgf import sgf_text  # noqa: E402
import match_stats  # noqa: E402

ENGINE, OPPONENT = "engine", "opponent"


def command_line(text):
    return list(GNUGO) if text.strip() == "gnugo" else shlex.split(text)


def black_side(game, handicap):
    """Who plays black in game number game (from 1)."""
    if handicap:
        return OPPONENT
    return ENGINE if game % 2 == 1 else OPPONENT


def engine_points(record):
    if record["winner"] is None:
        return 0.5
    return 1.0 if record["winner"] == ENGINE else 0.0


class Tally:
    """The engine's wins, draws and losses over a set of games."""

    def __init__(self, records):
        points = [engine_points(r) for r in records]
        self.wins = points.count(1.0)
        self.draws = points.count(0.5)
        self.losses = points.count(0.0)
        self.games = len(points)

    def points(self):
        return self.wins + 0.5 * self.draws

    def counts(self):
        return self.wins, self.draws, self.losses


class Sprt:
    def __init__(self, elo0, elo1, alpha, beta):
        self.elo0, self.elo1, self.alpha, self.beta = elo0, elo1, alpha, beta
        self.bounds = match_stats.sprt_bounds(alpha, beta)

    def llr(self, tally):
        return match_stats.sprt_llr(*tally.counts(), self.elo0, self.elo1)

    def decision(self, tally):
        return match_stats.sprt_decision(self.llr(tally), self.bounds)

    def describe(self, tally):
        decision = self.decision(tally)
        verdict = {None: "continue",
                   "H1": "H1 accepted: the engine is stronger by about %+g Elo" % self.elo1,
                   "H0": "H0 accepted: the engine is not stronger by %+g Elo" % self.elo1}[decision]
        return "SPRT elo0 %g elo1 %g alpha %g beta %g: LLR %.2f in [%.2f, %.2f], %s" % (
            self.elo0, self.elo1, self.alpha, self.beta, self.llr(tally),
            self.bounds[0], self.bounds[1], verdict)


def first_to_verdict(tally, target, games):
    """Whether the engine has reached target points, or can no longer reach
    them in games; None while it is open."""
    if tally.points() >= target:
        return "reached"
    if tally.points() + games - tally.games < target:
        return "out of reach"
    return None


def elo_text(tally):
    interval = match_stats.elo_interval(*tally.counts())
    if interval is None:
        return "Elo -"
    elo, low, high = interval
    return "Elo %s [%s, %s]" % tuple(match_stats.format_elo(v) for v in (elo, low, high))


def run_game(args, settings, game, log, stop):
    """Plays game number game and returns its record (and writes its SGF)."""
    black = black_side(game, settings.handicap)
    white = OPPONENT if black == ENGINE else ENGINE
    argv = {ENGINE: command_line(args.engine), OPPONENT: command_line(args.opponent)}
    played, (winner, result, end, note) = play_game(
        settings, [(black, argv[black]), (white, argv[white])], command_line(args.referee), log, stop)
    times = {}
    for p in played.players:
        seconds = p.seconds
        times[p.label] = {"moves": len(seconds), "seconds": round(sum(seconds), 2),
                          "cpu": round(p.cpu_seconds, 2), "max": round(max(seconds, default=0.0), 2),
                          "over": sum(1 for t in seconds if settings.seconds and t > settings.seconds)}
    record = {"game": game, "black": black, "result": result,
              "winner": None if winner is None else (black, white)[winner],
              "end": end, "moves": len(played.moves), "time": times}
    if note:
        record["note"] = note
    if args.sgf:
        names = [p.name for p in played.players]
        comment = "game %d; black: %s; white: %s%s" % (
            game, args.engine if black == ENGINE else args.opponent,
            args.opponent if black == ENGINE else args.engine, "; " + note if note else "")
        with open(os.path.join(args.sgf, "game%04d.sgf" % game), "w") as f:
            f.write(sgf_text(settings.size, settings.komi, played.handicap_stones, names[0], names[1],
                             played.moves, result, comment))
    return record


def cpu_per_move(times):
    """CPU seconds a move over the games' times, "-" when a record has no
    CPU count (results written before it was kept)."""
    if any("cpu" not in t for t in times):
        return "-"
    return "%.2f" % (sum(t["cpu"] for t in times) / max(1, sum(t["moves"] for t in times)))


def game_line(record, games, tally, sprt):
    points = engine_points(record)
    outcome = "won" if points == 1.0 else "lost" if points == 0.0 else "drew"
    t = record["time"]
    line = ("game %d/%d: engine %s, %s %s (%s), %d moves; s/move engine %.2f (max %.2f, cpu %s), "
            "opponent %.2f (cpu %s)") % (
        record["game"], games, "black" if record["black"] == ENGINE else "white", outcome,
        record["result"], record["end"], record["moves"],
        t[ENGINE]["seconds"] / max(1, t[ENGINE]["moves"]), t[ENGINE]["max"], cpu_per_move([t[ENGINE]]),
        t[OPPONENT]["seconds"] / max(1, t[OPPONENT]["moves"]), cpu_per_move([t[OPPONENT]]))
    if record.get("note"):
        line += "; " + record["note"]
    line += "\n  %.1f-%.1f, %s" % (tally.points(), tally.games - tally.points(),
                                   elo_text(tally))
    if sprt:
        line += ", LLR %.2f [%.2f, %.2f]" % (sprt.llr(tally), sprt.bounds[0], sprt.bounds[1])
    return line


def summary(args, settings, records, sprt):
    tally = Tally(records)
    lines = ["engine:   %s" % args.engine, "opponent: %s" % args.opponent]
    rate = match_stats.score(*tally.counts())
    handicap = ", handicap %d for the opponent" % settings.handicap if settings.handicap else ""
    per_colour = []
    for colour in ("black", "white"):
        games = [r for r in records if (r["black"] == ENGINE) == (colour == "black")]
        if games:
            per_colour.append("as %s %g/%d" % (colour, sum(engine_points(r) for r in games), len(games)))
    lines.append("%dx%d komi %g%s, %s: engine %d wins, %d draws, %d losses of %d = %s%s" % (
        settings.size, settings.size, settings.komi, handicap,
        "%d s a move" % settings.seconds if settings.seconds else "no time limit",
        tally.wins, tally.draws, tally.losses, tally.games,
        "-" if rate is None else "%.1f%%" % (100 * rate), "; " + ", ".join(per_colour) if per_colour else ""))
    lines.append(elo_text(tally) + " (95% interval)")
    if sprt:
        lines.append(sprt.describe(tally))
    if args.first_to is not None:
        lines.append("first to %g of %d: %s" % (
            args.first_to, args.games, first_to_verdict(tally, args.first_to, args.games) or "open"))
    for side in (ENGINE, OPPONENT):
        moves = sum(r["time"][side]["moves"] for r in records)
        seconds = sum(r["time"][side]["seconds"] for r in records)
        slowest = max((r["time"][side]["max"] for r in records), default=0.0)
        over = sum(r["time"][side]["over"] for r in records)
        lines.append("%s time: %.2f s a move, slowest %.2f s, cpu %s s a move%s" % (
            side, seconds / max(1, moves), slowest, cpu_per_move([r["time"][side] for r in records]),
            ", %d moves over %d s" % (over, settings.seconds) if settings.seconds else ""))
    ends = {}
    for r in records:
        ends[r["end"]] = ends.get(r["end"], 0) + 1
    lines.append("ends: " + ", ".join("%d %s" % (n, e) for e, n in sorted(ends.items())))
    for r in records:
        if r["end"] == "forfeit":
            lines.append("  game %d forfeited: %s" % (r["game"], r.get("note", "")))
    return "\n".join(lines)


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True, help="the engine's command line")
    parser.add_argument("--opponent", default="gnugo", help="the opponent's command line")
    parser.add_argument("--referee", default="gnugo", help="the referee's command line")
    parser.add_argument("--games", type=int, default=100, help="games at most")
    parser.add_argument("--size", type=int, default=9)
    parser.add_argument("--komi", type=float, help="default 7.5, or 0.5 with a handicap")
    parser.add_argument("--handicap", type=int, default=0, help="fixed handicap stones for the opponent")
    parser.add_argument("--seconds", type=int, default=2,
                        help="byo-yomi seconds a move for each player; 0 sends no time commands")
    parser.add_argument("--parallel", type=int, default=1, help="games played at once")
    parser.add_argument("--max-moves", type=int, default=0, help="default 3 x size x size")
    parser.add_argument("--results", help="file of finished games; resumes a match")
    parser.add_argument("--sgf", help="folder for the game records")
    parser.add_argument("--log", default=os.devnull, help="the players' standard error")
    parser.add_argument("--elo0", type=float, default=0.0)
    parser.add_argument("--elo1", type=float, default=15.0)
    parser.add_argument("--alpha", type=float, default=0.05)
    parser.add_argument("--beta", type=float, default=0.05)
    parser.add_argument("--no-sprt", action="store_true", help="no SPRT stop")
    parser.add_argument("--first-to", type=float,
                        help="stop once the engine has this many points, or can no longer reach them")
    args = parser.parse_args(argv)
    if args.handicap == 1 or not 0 <= args.handicap <= 9:
        parser.error("--handicap is 0 or from 2 to 9")
    if not args.no_sprt and args.elo0 >= args.elo1:
        parser.error("--elo0 must be below --elo1")
    if args.first_to is not None and not 0 < args.first_to <= args.games:
        parser.error("--first-to is above 0 and at most --games")
    if args.komi is None:
        args.komi = 0.5 if args.handicap else 7.5
    if args.max_moves == 0:
        args.max_moves = 3 * args.size * args.size
    return args


def main(argv=None):
    args = parse_args(argv)
    settings = GameSettings(args.size, args.komi, args.handicap, args.seconds, args.max_moves)
    try:
        results = ResultsFile(args.results, {
            "engine": args.engine, "opponent": args.opponent, "referee": args.referee,
            "size": args.size, "komi": args.komi, "handicap": args.handicap,
            "seconds": args.seconds, "max_moves": args.max_moves})
    except ResultsError as e:
        print(e, file=sys.stderr)
        return 2
    if args.sgf:
        os.makedirs(args.sgf, exist_ok=True)
    sprt = None if args.no_sprt else Sprt(args.elo0, args.elo1, args.alpha, args.beta)

    def counted():
        return [r for g, r in sorted(results.records.items()) if g <= args.games]

    def decided():
        tally = Tally(counted())
        if args.first_to is not None and first_to_verdict(tally, args.first_to, args.games):
            return True
        return sprt is not None and sprt.decision(tally) is not None

    todo = [g for g in range(1, args.games + 1) if g not in results.records]
    if results.records:
        print("%d games already played, %d to play" % (len(counted()), len(todo)), flush=True)
    stop = threading.Event()
    aborted = None
    with open(args.log, "a") as log, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        running = {}
        try:
            while True:
                while todo and len(running) < args.parallel and not stop.is_set() and not decided():
                    g = todo.pop(0)
                    running[pool.submit(run_game, args, settings, g, log, stop)] = g
                if not running:
                    break
                done, _ = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in done:
                    g = running.pop(future)
                    try:
                        record = future.result()
                    except Stopped:
                        continue
                    except MatchAborted as e:
                        aborted = "game %d: %s" % (g, e)
                        stop.set()
                        continue
                    results.append(record)
                    print(game_line(record, args.games, Tally(counted()), sprt), flush=True)
                    if decided():
                        stop.set()
        except KeyboardInterrupt:
            stop.set()
            print("interrupted: finishing the moves being played", file=sys.stderr, flush=True)
            concurrent.futures.wait(running)
            aborted = "interrupted"
    print(summary(args, settings, counted(), sprt))
    if aborted:
        print("match stopped: %s" % aborted, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
