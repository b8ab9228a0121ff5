#!/usr/bin/env python3
"""pn's verdicts against GNU Go's tactical reader on middle-game strings.

For positions at moves 60 to 150 of 19x19 games, every string that pn reads
(two or more stones, not linked to one read before) gets pn's verdict with
the game's side to move moving first: captured (D 0), survives (P 0) or
unsolved. GNU Go answers with the same side first: `defend` when the
string's owner is to move, `attack` when the opponent is; a ko result is
counted apart. Prints the table of verdicts, the agreement where both
decide, and each disagreement with the position to replay it.

    bench/pn_vs_gnugo.py --engine build/vexlo --strings 200 \\
        ../shared/data/games/tygem-2010-01.sgf
"""

import argparse
import collections
import re
import subprocess
import sys

from game_records import games, play_lines
from gtp_client import GtpClient

FINAL = re.compile(r"^P: (\d+) D: (\d+) Iter: (\d+) PV: (.*)$")


def pn_verdicts(engine, moves, timeout):
    """[(string, verdict, final line)] in reading order."""
    lines = play_lines(moves) + ["pn", "quit"]
    result = subprocess.run([engine, "--gtp", "--nonets"], input="\n".join(lines) + "\n",
                            capture_output=True, text=True, timeout=timeout)
    if "?" in result.stdout:
        return None
    verdicts, current = [], None
    for line in result.stderr.splitlines():
        if line.startswith("Scanning group "):
            current = line.split()[-1]
        match = FINAL.match(line)
        if match and current:
            proof, disproof = int(match.group(1)), int(match.group(2))
            verdict = "survives" if proof == 0 else "captured" if disproof == 0 else "unsolved"
            verdicts.append((current, verdict, line))
            current = None
    return verdicts


class GnuGo(GtpClient):
    def __init__(self, program):
        super().__init__([program, "--mode", "gtp"], stderr=subprocess.DEVNULL)

    def ask(self, line):
        success, text = self.command(line)
        return success, text.strip()

    def set_position(self, moves):
        return all(self.ask(line)[0] for line in play_lines(moves))

    def verdict(self, string, to_move):
        _, colour = self.ask("color " + string)
        owner_first = colour[0] == to_move[0]
        _, answer = self.ask(("defend " if owner_first else "attack ") + string)
        code = answer.split()[0]
        if code in ("2", "3"):
            return "ko", answer
        if owner_first:
            return ("captured" if code == "0" else "survives"), "defend " + answer
        return ("survives" if code == "0" else "captured"), "attack " + answer


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("collections", nargs="+")
    parser.add_argument("--engine", default="build/vexlo")
    parser.add_argument("--gnugo", default="/usr/games/gnugo")
    parser.add_argument("--strings", type=int, default=200)
    parser.add_argument("--timeout", type=float, default=900)
    args = parser.parse_args()

    gnugo = GnuGo(args.gnugo)
    table = collections.Counter()
    disagreements = []
    strings = positions = 0
    for path in args.collections:
        for index, moves in enumerate(games(path)):
            if strings >= args.strings:
                break
            if len(moves) < 151:
                continue
            count = 60 + (positions * 37) % 91
            head = moves[:count]
            to_move = "white" if head[-1][0] == "B" else "black"
            ours = pn_verdicts(args.engine, head, args.timeout)
            if ours is None or not gnugo.set_position(head):
                continue
            positions += 1
            for string, verdict, line in ours:
                theirs, answer = gnugo.verdict(string, to_move)
                table[(verdict, theirs)] += 1
                strings += 1
                decided = verdict != "unsolved" and theirs != "ko"
                if decided and verdict != theirs:
                    disagreements.append((path, index, count, string, to_move, line, answer))
            print("%d positions, %d strings" % (positions, strings), file=sys.stderr, flush=True)
    gnugo.quit()

    print("pn \\ GNU Go   survives captured ko")
    for ours in ("survives", "captured", "unsolved"):
        print("%-12s %9d %8d %3d" % (ours, table[(ours, "survives")], table[(ours, "captured")],
                                     table[(ours, "ko")]))
    decided = sum(n for (o, t), n in table.items() if o != "unsolved" and t != "ko")
    agreed = sum(n for (o, t), n in table.items() if o == t)
    print("%d strings in %d positions; both decide on %d, agree on %d (%.1f%%)"
          % (strings, positions, decided, agreed, 100.0 * agreed / decided if decided else 0))
    for path, index, count, string, to_move, line, answer in disagreements:
        print("disagree: %s game %d after %d moves, %s, %s to move: pn %s; GNU Go %s"
              % (path, index, count, string, to_move, line, answer))


if __name__ == "__main__":
    main()
