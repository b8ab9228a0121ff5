#!/usr/bin/env python3
"""A scripted GTP player for the match tool's tests.

usage: fake_player.py [MOVES [DEAD [LOG]]]

MOVES: the answers to genmove and kgs-genmove_cleanup, in order, separated by
commas ("exit" ends the program instead of answering, "spin" answers pass
after a child process has used half a second of CPU); pass once they run
out. DEAD: the answer to final_status_list dead. LOG: a file that gets every
command line. Every other command succeeds with an empty answer (so
fixed_handicap puts no stones).
"""

import subprocess
import sys

SPIN = "import time\nt = time.process_time()\nwhile time.process_time() - t < 0.5:\n    pass\n"


def main():
    moves = [m for m in (sys.argv[1] if len(sys.argv) > 1 else "").split(",") if m]
    dead = sys.argv[2] if len(sys.argv) > 2 else ""
    log = open(sys.argv[3], "a") if len(sys.argv) > 3 else None
    for line in sys.stdin:
        line = line.strip()
        if log:
            log.write(line + "\n")
            log.flush()
        words = line.split()
        if not words:
            continue
        answer = ""
        if words[0] in ("genmove", "kgs-genmove_cleanup"):
            answer = moves.pop(0) if moves else "pass"
            if answer == "exit":
                return 1
            if answer == "spin":
                subprocess.run([sys.executable, "-c", SPIN], check=True)
                answer = "pass"
        elif words[0] == "final_status_list":
            answer = dead
        elif words[0] == "known_command":
            answer = "true"
        sys.stdout.write("= %s\n\n" % answer)
        sys.stdout.flush()
        if words[0] == "quit":
            return 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
