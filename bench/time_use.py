#!/usr/bin/env python3
"""Plays the engine against GNU Go under real clocks and prints its time use.

One game per time system: absolute time, Canadian byo-yomi (stones per
period) and byo-yomi with periods. The settings go to the engine as a server
sends them (time_settings, or kgs-time_settings for periods), and before each
of its moves the engine gets time_left from a server clock kept here, which
charges the measured wall time of every genmove and marks a loss on time the
way a server would: main time overrun carries into byo-yomi, a Canadian
block that runs out before its stones are played loses, and a move longer
than the last period loses.

For every engine move it prints the seconds used and the budget the engine's
clock gives for that move (computed here from the same settings, the
time_left report and the engine's own charges, with the engine's lag buffer
and board-size rule), then per game the time used against the main time,
the byo-yomi moves against the time a move of a period or block, and
whether any move lost on time. Besides the three systems played by default,
period1, period2 and period5 are byo-yomi with 1, 2 and 5 s periods and no
main time, canadian1in5 one stone in 5 s.

usage: time_use.py --engine build/vexlo [--size 9] [--threads 8]
                   [--engine-args "--noponder"] [--systems absolute,canadian,byoyomi]
                   [--log FILE]
"""

import argparse
import os
import shlex
import subprocess
import sys
import time
from statistics import median

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gtp_client import GNUGO, GtpClient, GtpError, colour_name  # noqa: E402

# name, GTP command, main s, byo s, stones, periods
SYSTEMS = {
    "absolute": ("time_settings 60 0 0", 60, 0, 0, 0),
    "canadian": ("time_settings 10 10 5", 10, 10, 5, 0),
    "byoyomi": ("kgs-time_settings byoyomi 10 2 3", 10, 2, 0, 3),
    # Short periods from the first move, as fast server games have them.
    "period1": ("kgs-time_settings byoyomi 0 1 3", 0, 1, 0, 3),
    "period2": ("kgs-time_settings byoyomi 0 2 3", 0, 2, 0, 3),
    "period5": ("kgs-time_settings byoyomi 0 5 3", 0, 5, 0, 3),
    "canadian1in5": ("time_settings 0 5 1", 0, 5, 1, 0),
}

LAG_CS = 100  # the engine's default lag buffer
NO_LIMIT_CS = 1000  # the budget of a move when the clock sets no limit


class EngineClock:
    """The engine's clock for its own colour, in centiseconds, as it budgets
    and charges moves; fed with the time_left reports the server sends."""

    def __init__(self, size, main, byo, stones, periods, lag=LAG_CS):
        self.main, self.byo, self.stones, self.periods = main * 100, byo * 100, stones, periods
        self.expected = size * size // 5
        self.lag = lag
        self.unlimited = self.byo != 0 and stones == 0 and periods == 0
        # Without main time the first block or period starts full.
        self.remaining = self.main if self.main > 0 or self.unlimited else self.byo
        self.stones_left = stones
        self.periods_left = periods
        self.in_byo = self.main <= 0

    def time_left(self, seconds, count):
        # A count of 0 reports main time.
        self.remaining = seconds * 100
        self.in_byo = count != 0
        self.stones_left, self.periods_left = self.stones, self.periods
        if count and self.stones:
            self.stones_left = count
        elif count and self.periods:
            self.periods_left = count

    def budget(self):
        def div(a, b):  # truncating toward zero, as in C
            q = abs(a) // abs(b)
            return q if (a >= 0) == (b > 0) else -q

        r, lag, e, b, s, p = self.remaining, self.lag, self.expected, self.byo, self.stones, self.periods
        margin = min(lag, b // 4)  # what a block or period keeps back
        if b == 0:
            budget = div(r - lag, e)
        elif self.unlimited:
            return NO_LIMIT_CS
        elif self.in_byo:
            budget = div(r - margin, max(1, self.stones_left)) if s else r - margin
        elif s:
            q = div(b, s)
            budget = div(r - lag + q, e) - margin + q
        else:
            budget = b + div((self.periods_left - 1) * b + r - lag, e) - margin
        return max(0, budget)

    def stop(self, used_cs):
        self.remaining = max(self.remaining - used_cs, -2**31)
        if not self.in_byo:
            if self.remaining <= 0:
                self.remaining, self.stones_left, self.periods_left = self.byo, self.stones, self.periods
                self.in_byo = True
            return
        if self.stones:
            self.stones_left -= 1
        elif self.periods and used_cs > self.byo and self.periods_left > 0:
            self.periods_left -= 1
        if self.stones and self.stones_left <= 0:
            self.remaining, self.stones_left = self.byo, self.stones
        elif self.periods:
            self.remaining = self.byo


class ServerClock:
    """A game server's clock for one player, in seconds."""

    def __init__(self, main, byo, stones, periods):
        self.byo, self.stones, self.periods = byo, stones, periods
        self.main_left = float(main)
        self.in_byo = main <= 0
        self.block_left = float(byo)
        self.stones_left = stones
        self.periods_left = periods
        self.lost = False

    def report(self):
        """The (time, count) of time_left."""
        if not self.in_byo:
            return int(self.main_left), 0
        if self.stones:
            return int(self.block_left), self.stones_left
        if self.periods:
            return int(self.byo), self.periods_left
        return 0, 0

    def charge(self, used):
        if not self.in_byo:
            self.main_left -= used
            if self.main_left >= 0:
                return
            if not self.byo:
                self.lost = True
                return
            used = -self.main_left
            self.main_left = 0.0
            self.in_byo = True
        if self.stones:
            self.block_left -= used
            if self.block_left < 0:
                self.lost = True
                return
            self.stones_left -= 1
            if self.stones_left == 0:
                self.block_left, self.stones_left = float(self.byo), self.stones
        elif self.periods:
            while used > self.byo and not self.lost:
                used -= self.byo
                self.periods_left -= 1
                if self.periods_left <= 0:
                    self.lost = True
        elif self.byo:
            self.lost = True


def play(args, system, engine_colour, log):
    command, main, byo, stones, periods = SYSTEMS[system]
    engine_argv = [args.engine, "--gtp", "--threads", str(args.threads)] + shlex.split(args.engine_args)
    engine = GtpClient(engine_argv, timeout=300, stderr=log)
    gnugo = GtpClient(GNUGO, timeout=300, stderr=subprocess.DEVNULL)
    server = ServerClock(main, byo, stones, periods)
    clock = EngineClock(args.size, main, byo, stones, periods)
    rows = []
    end = "move limit"
    try:
        for p in (engine, gnugo):
            p.query("boardsize %d" % args.size)
            p.query("clear_board")
            p.query("komi %g" % args.komi)
        engine.query(command)
        moves, passes, colour = 0, 0, 0
        while moves < 3 * args.size * args.size:
            name = colour_name(colour)
            if colour == engine_colour:
                t, n = server.report()
                engine.query("time_left %s %d %d" % (name, t, n))
                clock.time_left(t, n)
                budget = clock.budget()
                phase = "byo" if server.in_byo else "main"
                started = time.monotonic()
                move = engine.query("genmove %s" % name, timeout=600).lower()
                used = time.monotonic() - started
                server.charge(used)
                clock.stop(int(round(used * 100)))
                rows.append((moves + 1, move, used, budget / 100.0, phase, t, n, server.lost))
                if move == "resign":
                    end = "engine resigned"
                    break
                if move != "pass":
                    gnugo.query("play %s %s" % (name, move))
            else:
                move = gnugo.query("genmove %s" % name).lower()
                if move == "resign":
                    end = "GNU Go resigned"
                    break
                engine.query("play %s %s" % (name, move))
            moves += 1
            passes = passes + 1 if move == "pass" else 0
            if passes == 2:
                end = "two passes, " + gnugo.query("final_score")
                break
            colour = 1 - colour
    finally:
        engine.quit()
        gnugo.quit()
    return rows, end


def report(system, engine_colour, rows, end):
    command, main, byo, stones, periods = SYSTEMS[system]
    print("== %s: %s; engine %s; %s" % (system, command, colour_name(engine_colour), end))
    print("  move   play    used  budget  over  clock  time_left")
    worst = 0.0
    for number, move, used, budget, phase, t, n, lost in rows:
        over = used - budget
        worst = max(worst, over)
        print("  %4d %6s %7.2f %7.2f %+5.2f  %5s  %3d %d%s"
              % (number, move, used, budget, over, phase, t, n, "  LOST ON TIME" if lost else ""))
    used = [r[2] for r in rows]
    in_main = [r[2] for r in rows if r[4] == "main"]
    lost = any(r[7] for r in rows)
    print("  %d engine moves, %.1f s used in all, %.1f s of them in main time (main time %d s),"
          " %d moves in byo-yomi" % (len(rows), sum(used), sum(in_main), main, len(used) - len(in_main)))
    print("  slowest move %.2f s, largest excess over budget %+.2f s, %s"
          % (max(used) if used else 0.0, worst, "LOST ON TIME" if lost else "no move lost on time"))
    in_byo = [r[2] for r in rows if r[4] == "byo"]
    if in_byo and byo:
        period = byo / (stones or 1)
        print("  byo-yomi moves against the %g s a move: median %.2f s (%.0f%%), slowest %.2f s (%.0f%%),"
              " %d of %d over it"
              % (period, median(in_byo), 100 * median(in_byo) / period, max(in_byo),
                 100 * max(in_byo) / period, sum(u > period for u in in_byo), len(in_byo)))
    sys.stdout.flush()
    return lost


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--engine-args", default="", help="more engine options, e.g. \"--noponder\"")
    parser.add_argument("--size", type=int, default=9)
    parser.add_argument("--komi", type=float, default=7.0)
    parser.add_argument("--threads", type=int, default=os.cpu_count())
    parser.add_argument("--systems", default="absolute,canadian,byoyomi")
    parser.add_argument("--log", default="/dev/null", help="engine standard error")
    args = parser.parse_args()

    any_lost = False
    with open(args.log, "a") as log:
        for i, system in enumerate(args.systems.split(",")):
            engine_colour = i % 2
            try:
                rows, end = play(args, system, engine_colour, log)
            except GtpError as e:
                print("== %s: aborted: %s" % (system, e))
                any_lost = True
                continue
            any_lost |= report(system, engine_colour, rows, end)
    try:
        load = os.getloadavg()
        print("load average %.2f %.2f %.2f" % load)
    except OSError:
        pass
    return 1 if any_lost else 0


if __name__ == "__main__":
    sys.exit(main())
