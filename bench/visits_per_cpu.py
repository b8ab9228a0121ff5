#!/usr/bin/env python3
"""Visits per CPU second of fixed-playout genmoves on real middle-game
positions, for each thread count asked for.

The positions come from an SGF collection (a month of game records, say one
kept out of training): evenly spaced games, each played up to a move number
drawn from a seeded generator within --moves, so a run is reproducible. The
engine is started once a thread count; for every position it plays the
game's moves before that number, a genmove for the side to move, and reads
the visits the search reports on standard error. --playouts limits each
search thread, so a search makes about that many visits a thread. A move the search plays at once as
obvious (a prior that far ahead of the rest) is left out of the sums and
counted apart. CPU is the user and system time of the
engine's process and the processes it started, around each genmove only, so
start-up and the kernel build are left out and an OpenCL device running
beside the search threads counts.

usage: visits_per_cpu.py --engine build/vexlo --sgf GAMES.sgf
                         [--threads 1,2,default] [--positions 20] [--moves 80-160]
                         [--playouts 3200] [--engine-args=--nonets]

"default" in --threads starts the engine without --threads. The engine's
environment is this script's: POCL_DEVICES=pthread before the command
measures PoCL's pthread device.
"""

import argparse
import os
import random
import re
import shlex
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_records import games, play_lines  # noqa: E402
from gtp_client import GtpClient  # noqa: E402

VISITS = re.compile(rb"(\d+) visits, \d+ nodes")


def pick_positions(path, count, low, high, seed=1):
    """(moves played, colour to move) for count evenly spaced games long
    enough to reach a move number in [low, high]."""
    rng = random.Random(seed)
    records = list(games(path))
    positions = []
    step = max(1, len(records) // count)
    for moves in records[::step]:
        if len(moves) < low:
            continue
        number = rng.randint(low, min(high, len(moves)))
        positions.append((moves[:number - 1], "black" if moves[number - 1][0] == "B" else "white"))
        if len(positions) == count:
            break
    return positions


def measure(argv, playouts, positions):
    """Visits, CPU seconds and wall seconds of the searched genmoves, summed,
    and the number of obvious moves."""
    visits = cpu = wall = 0.0
    obvious = 0
    with GtpClient(argv, timeout=600) as engine:
        engine.query("name")
        for moves, colour in positions:
            for line in play_lines(moves):
                engine.query(line)
            engine.stderr(settle=0)
            cpu_before, wall_before = engine.cpu_seconds(), time.monotonic()
            engine.query("genmove %s" % colour)
            seconds = time.monotonic() - wall_before
            cpu_seconds = engine.cpu_seconds() - cpu_before
            # Searches too short to time print no visits line.
            reported = [int(v) for v in VISITS.findall(engine.stderr())]
            if not reported or reported[-1] < playouts // 2:
                obvious += 1
                continue
            visits += reported[-1]
            cpu += cpu_seconds
            wall += seconds
        engine.quit()
    return visits, cpu, wall, obvious


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", required=True, help="the engine binary")
    parser.add_argument("--sgf", required=True, help="SGF collection to draw positions from")
    parser.add_argument("--threads", default="1,2",
                        help="thread counts, comma separated; default: the engine's own")
    parser.add_argument("--positions", type=int, default=20)
    parser.add_argument("--moves", default="80-160", help="range of move numbers")
    parser.add_argument("--playouts", type=int, default=3200)
    parser.add_argument("--engine-args", default="", help="more options for the engine")
    args = parser.parse_args()

    low, high = (int(v) for v in args.moves.split("-"))
    positions = pick_positions(args.sgf, args.positions, low, high)
    print("%d positions of %s, moves %d-%d, %d playouts a search thread"
          % (len(positions), os.path.basename(args.sgf), low, high, args.playouts))
    for threads in args.threads.split(","):
        option = [] if threads == "default" else ["--threads", str(int(threads))]
        argv = [args.engine, "--gtp", "--noponder"] + option + [
            "--playouts", str(args.playouts)] + shlex.split(args.engine_args)
        visits, cpu, wall, obvious = measure(argv, args.playouts, positions)
        print("threads %s: %.0f visits in %.1f CPU s and %.1f s: %.0f visits per CPU second, "
              "%.0f a second, %.2f cores (%d obvious moves left out)"
              % (threads, visits, cpu, wall, visits / cpu, visits / wall, cpu / wall, obvious))


if __name__ == "__main__":
    main()
