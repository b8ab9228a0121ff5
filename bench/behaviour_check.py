#!/usr/bin/env python3
"""Checks that two engine builds play and answer alike.

usage: behaviour_check.py OLD_BINARY NEW_BINARY [WORK_DIR]

With one search thread, a fixed generator seed (VEXLO_SEED) and a fixed
playout count, both binaries answer the same command scripts:
  - genmove on 20 positions: 9x9 and 19x19, with and without --nonets; the
    move and the statistics lines on standard error must agree;
  - bench (the policy games' average line), final_score, loadsgf and printsgf
    on a sample of game records.
The genmoves run without a time limit. Lines that only carry times or rates
are masked, and the analysis lines printed while searching are left out.
The transcripts are kept in WORK_DIR (default /tmp/vexlo-behaviour); exit
status 0 when all agree.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = os.path.join(ROOT, "tests", "data", "tools", "tygem_game.sgf")
COLLECTION = "/work/shared/data/games/tygem-2010-01.sgf"
SAMPLE_GAMES = 8
PLAYOUTS = 600
SEED = "12345"

# 9x9 openings, moves alternating from black.
SMALL_POSITIONS = [
    "e5 c5 g5 e3 e7 c7 c3 g3 g7",
    "e5 d3 c4 c3 b3 d4 d5 e4 f4 f3 g3",
    "c3 g7 g3 c7 e5 e7 d6 f6 d7 e8 d8",
    "d4 f6 f4 d6 e5 c5 c4 g5 g4 e6 b5 b6",
    "e5 e4 d4 f5 f6 g6 d5 f4 c3",
]
# Moves into the game record for the 19x19 positions.
RECORD_MOVES = [40, 80, 120, 170, 220]
# Under a time budget the early-exit test, which reorders the root's
# children, runs or not by the machine's speed; fixed playouts alone end the
# searches here.
NO_TIME_LIMIT = "time_settings 0 1 0"

# Printed every 2.5 s, so as many as the search took time: left out.
DROPPED = re.compile(r"^Nodes: ")
MASKS = [
    (re.compile(r"(\d+ visits, \d+ nodes), \d+ vps"), r"\1, <vps>"),
    (re.compile(r"^\d+ games in .*$"), "<bench rate>"),
    (re.compile(r"^rowtiles.*|.*p/s.*$"), "<rate>"),
]


def mask(text):
    out = []
    for line in text.splitlines():
        if DROPPED.match(line):
            continue
        for pattern, replacement in MASKS:
            line = pattern.sub(replacement, line)
        out.append(line)
    return "\n".join(out) + "\n"


def run(binary, options, commands):
    env = dict(os.environ, VEXLO_SEED=SEED)
    result = subprocess.run([binary, "--gtp", "--threads", "1", "--noponder",
                             "--playouts", str(PLAYOUTS)] + options,
                            input="\n".join(commands + ["quit"]) + "\n",
                            capture_output=True, text=True, env=env, timeout=3600)
    return "== stdout\n" + result.stdout + "== stderr\n" + mask(result.stderr)


def genmove_script():
    commands = []
    for line in SMALL_POSITIONS:
        commands += ["boardsize 9", "clear_board"]
        for i, move in enumerate(line.split()):
            commands.append("play %s %s" % ("b" if i % 2 == 0 else "w", move))
        commands += [NO_TIME_LIMIT, "genmove %s" % ("w" if len(line.split()) % 2 else "b")]
    for moves in RECORD_MOVES:
        commands += ["boardsize 19", "loadsgf %s %d" % (RECORD, moves), NO_TIME_LIMIT, "genmove b"]
    return commands


def sample_games(work_dir):
    """The first games of the collection, one file each."""
    with open(COLLECTION, encoding="utf-8", errors="replace") as f:
        text = f.read()
    starts = [m.start() for m in re.finditer(r"\(;", text)][:SAMPLE_GAMES + 1]
    files = []
    for i in range(SAMPLE_GAMES):
        path = os.path.join(work_dir, "game%02d.sgf" % i)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text[starts[i]:starts[i + 1]].strip() + "\n")
        files.append(path)
    return files


def record_script(games):
    commands = ["boardsize 9", "bench"]
    for path in games:
        commands += ["loadsgf %s" % path, "final_score", "printsgf",
                     "loadsgf %s 60" % path, "final_score", "printsgf"]
    return commands


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    binaries = {"old": sys.argv[1], "new": sys.argv[2]}
    work_dir = sys.argv[3] if len(sys.argv) > 3 else "/tmp/vexlo-behaviour"
    os.makedirs(work_dir, exist_ok=True)
    games = sample_games(work_dir)
    runs = [("genmove-nets", [], genmove_script()),
            ("genmove-nonets", ["--nonets"], genmove_script()),
            ("records", ["--nonets"], record_script(games))]
    same = True
    for name, options, commands in runs:
        texts = {}
        for which, binary in binaries.items():
            texts[which] = run(binary, options, commands)
            with open(os.path.join(work_dir, "%s.%s.txt" % (name, which)), "w") as f:
                f.write(texts[which])
        agree = texts["old"] == texts["new"]
        same &= agree
        lines = texts["old"].count("\n")
        print("%-15s %s (%d lines)" % (name, "identical" if agree else "DIFFERENT", lines))
    print("behaviour unchanged" if same else "behaviour CHANGED: diff the transcripts in " + work_dir)
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
