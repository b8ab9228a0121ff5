#!/usr/bin/env python3
"""Plays the engine against GNU Go over GTP and prints the result.

Colours alternate, GNU Go (Chinese rules) scores every finished game, and the
engine gets a fixed time per move through time_settings and time_left, as a
game server would send them. A game that ends in two passes with a dispute
over dead stones is played on with kgs-genmove_cleanup.

usage: gnugo_match.py --engine build/vexlo [--games 20] [--size 9]
                      [--komi 7] [--seconds 2] [--threads 8] [--sgf DIR]
                      [--engine-args "--nonets"] [--parallel N] [--results FILE]

With --results every finished game is appended to FILE as it ends, and a
match started again with the same FILE plays only the games not in it, so a
long match can be stopped and resumed. --parallel plays N games at once
(give each engine fewer --threads then).
"""

import argparse
import concurrent.futures
import json
import math
import os
import shlex
import subprocess
import sys
import threading
import time

GNUGO = ["/usr/games/gnugo", "--mode", "gtp", "--level", "10", "--chinese-rules"]


class GtpError(Exception):
    pass


class Gtp:
    """A GTP program on pipes; replies are read up to their empty line."""

    def __init__(self, argv, stderr):
        self.argv = argv
        self.proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr, text=True, bufsize=1)

    def send(self, command, timeout=300):
        # A program that hangs is killed, which ends the reply below.
        watchdog = threading.Timer(timeout, self.proc.kill)
        watchdog.start()
        try:
            return self._exchange(command)
        except OSError as e:
            raise GtpError("%s failed during %r: %s" % (self.argv[0], command, e))
        finally:
            watchdog.cancel()

    def _exchange(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if line == "":
                raise GtpError("%s ended during %r" % (self.argv[0], command))
            line = line.rstrip("\r\n")
            if line == "" and lines:
                break
            if line != "" or lines:
                lines.append(line)
        reply = "\n".join(lines)
        if reply.startswith("?"):
            raise GtpError("%s refused %r: %s" % (self.argv[0], command, reply))
        return reply[1:].strip()

    def close(self):
        try:
            self.send("quit", timeout=30)
        except (GtpError, OSError):
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def colour_name(c):
    return "black" if c == 0 else "white"


def sgf_point(move, size):
    if move in ("pass", "resign"):
        return ""
    letters = "abcdefghjklmnopqrstuvwxyz"
    x = letters.index(move[0])
    y = size - int(move[1:])
    return "abcdefghijklmnopqrstuvwxy"[x] + "abcdefghijklmnopqrstuvwxy"[y]


def write_sgf(path, size, komi, engine_colour, moves, result):
    players = ("vexlo", "gnugo") if engine_colour == 0 else ("gnugo", "vexlo")
    with open(path, "w") as f:
        f.write("(;GM[1]FF[4]SZ[%d]KM[%g]RU[Chinese]PB[%s]PW[%s]RE[%s]\n"
                % (size, komi, players[0], players[1], result))
        for i, m in enumerate(moves):
            f.write(";%s[%s]" % ("B" if i % 2 == 0 else "W", sgf_point(m, size)))
        f.write(")\n")


def dead_stones_disputed(engine, gnugo):
    try:
        engine_dead = set(engine.send("final_status_list dead").upper().split())
    except GtpError as e:
        print("  (no dead-stone list from the engine: %s)" % e, flush=True)
        return False
    return engine_dead != set(gnugo.send("final_status_list dead").upper().split())


def play_game(args, number, engine_colour, log, moves):
    """Returns (engine_won, reason, engine_move_seconds, moves, result); the
    moves are appended to the given list as they are played."""
    engine_argv = [args.engine, "--gtp", "--threads", str(args.threads)] + shlex.split(args.engine_args)
    if args.noponder:
        engine_argv.append("--noponder")
    engine = Gtp(engine_argv, log)
    gnugo = Gtp(GNUGO, subprocess.DEVNULL)
    seconds = []
    try:
        for p in (engine, gnugo):
            p.send("boardsize %d" % args.size)
            p.send("clear_board")
            p.send("komi %g" % args.komi)
        engine.send("time_settings 0 %d 1" % args.seconds)

        def engine_move(colour, command):
            engine.send("time_left %s %d 1" % (colour_name(colour), args.seconds))
            t0 = time.time()
            move = engine.send("%s %s" % (command, colour_name(colour))).lower()
            seconds.append(time.time() - t0)
            return move

        def play_phase(command, colour):
            passes = 0
            while passes < 2 and len(moves) < args.max_moves:
                if colour == engine_colour:
                    move = engine_move(colour, command)
                    if move == "resign":
                        return "resign", colour
                    try:
                        gnugo.send("play %s %s" % (colour_name(colour), move))
                    except GtpError:
                        return "illegal", colour
                else:
                    move = gnugo.send("genmove %s" % colour_name(colour)).lower()
                    if move == "resign":
                        return "resign", colour
                    engine.send("play %s %s" % (colour_name(colour), move))
                moves.append(move)
                passes = passes + 1 if move == "pass" else 0
                colour = 1 - colour
            return "passes", colour

        end, colour = play_phase("genmove", 0)
        if end == "passes" and dead_stones_disputed(engine, gnugo):
            end, colour = play_phase("kgs-genmove_cleanup", colour)
        if end in ("resign", "illegal"):
            winner = 1 - colour
            result = "%s+%s" % ("BW"[winner], "R" if end == "resign" else "Illegal")
            return winner == engine_colour, end, seconds, moves, result
        result = gnugo.send("final_score")
        winner = 0 if result.upper().startswith("B+") else 1 if result.upper().startswith("W+") else None
        return winner == engine_colour, "score", seconds, moves, result
    finally:
        engine.close()
        gnugo.close()


def wilson(wins, n, z=1.96):
    if n == 0:
        return 0.0, 1.0
    p = wins / n
    centre = (p + z * z / (2 * n)) / (1 + z * z / n)
    half = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return max(0.0, centre - half), min(1.0, centre + half)


def run_game(args, g, log):
    """Plays game g (engine black on even g) and returns its record."""
    engine_colour = g % 2
    partial_moves = []
    try:
        won, reason, seconds, moves, result = play_game(args, g, engine_colour, log, partial_moves)
    except GtpError as e:
        # A game that never started says nothing of strength: stop the match.
        if not partial_moves:
            raise SystemExit("game %d could not start: %s" % (g + 1, e))
        print("game %d: aborted, counted as lost: %s" % (g + 1, e), flush=True)
        won, reason, seconds, moves, result = False, "error", [], partial_moves, "error"
    if args.sgf:
        write_sgf(os.path.join(args.sgf, "game%03d.sgf" % (g + 1)), args.size, args.komi,
                  engine_colour, moves, result)
    return {"game": g + 1, "colour": colour_name(engine_colour), "won": bool(won),
            "result": result, "moves": len(moves), "seconds": seconds}


def read_results(path):
    records = {}
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.strip():
                    r = json.loads(line)
                    records[r["game"]] = r
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--engine-args", default="", help="more engine options, e.g. \"--nonets\"")
    parser.add_argument("--games", type=int, default=20)
    parser.add_argument("--size", type=int, default=9)
    parser.add_argument("--komi", type=float, default=7.0)
    parser.add_argument("--seconds", type=int, default=2, help="seconds per engine move")
    parser.add_argument("--threads", type=int, default=os.cpu_count())
    parser.add_argument("--noponder", action="store_true")
    parser.add_argument("--parallel", type=int, default=1, help="games played at once")
    parser.add_argument("--max-moves", type=int, default=0, help="default 3 x size x size")
    parser.add_argument("--sgf", help="folder for the game records")
    parser.add_argument("--results", help="file of finished games; resumes a match")
    parser.add_argument("--log", default="/dev/null", help="engine standard error")
    args = parser.parse_args()
    if args.max_moves == 0:
        args.max_moves = 3 * args.size * args.size
    if args.sgf:
        os.makedirs(args.sgf, exist_ok=True)

    records = read_results(args.results)
    todo = [g for g in range(args.games) if g + 1 not in records]
    if records:
        print("%d games already played, %d to play" % (args.games - len(todo), len(todo)), flush=True)
    lock = threading.Lock()
    with open(args.log, "a") as log, \
            concurrent.futures.ThreadPoolExecutor(max_workers=args.parallel) as pool:
        for r in pool.map(lambda g: run_game(args, g, log), todo):
            with lock:
                records[r["game"]] = r
                if args.results:
                    with open(args.results, "a") as f:
                        f.write(json.dumps(r) + "\n")
            seconds = r["seconds"]
            late = sum(1 for s in seconds if s > args.seconds)
            print("game %d: engine %s, %s (%s), %d moves, engine %.2f s/move, slowest %.2f s%s"
                  % (r["game"], r["colour"], "won" if r["won"] else "lost", r["result"], r["moves"],
                     sum(seconds) / max(1, len(seconds)), max(seconds) if seconds else 0.0,
                     ", %d over time" % late if late else ""), flush=True)

    played = [r for g, r in sorted(records.items()) if g <= args.games]
    wins = sum(r["won"] for r in played)
    all_seconds = [s for r in played for s in r["seconds"]]
    over_time = sum(1 for s in all_seconds if s > args.seconds)
    low, high = wilson(wins, len(played))
    print("%dx%d komi %g, %d s/move: engine won %d of %d = %.1f%% (95%% interval %.1f%% to %.1f%%)"
          % (args.size, args.size, args.komi, args.seconds, wins, len(played),
             100.0 * wins / max(1, len(played)), 100 * low, 100 * high))
    if all_seconds:
        print("engine time per move: mean %.2f s, max %.2f s against %d s; %d moves over time"
              % (sum(all_seconds) / len(all_seconds), max(all_seconds), args.seconds, over_time))
    return 0


if __name__ == "__main__":
    sys.exit(main())
