#!/usr/bin/python3
"""Writes every STEP-th game of the given SGF collections, from game FIRST
on, to standard output: a sample spread evenly over the files.

usage: sample_games.py STEP FIRST FILE.sgf...
"""
import re
import sys


def games(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    return [g for g in re.split(r"\n(?=\(;)", text) if g.strip()]


def main():
    step, first = int(sys.argv[1]), int(sys.argv[2])
    out = sys.stdout.buffer
    for path in sys.argv[3:]:
        for game in games(path)[first::step]:
            out.write(game.rstrip("\n").encode("utf-8", "surrogateescape") + b"\n")


if __name__ == "__main__":
    main()
