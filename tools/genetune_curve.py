#!/usr/bin/env python3
"""Best and mean error of the genetic tuner's pool per generation.

usage: genetune_curve.py GENETUNE.LOG [OUT.png]

Reads the tuner's progress lines (standard error of `genetune`), prints one
line per generation (0 is the first pool) and, given OUT.png, plots both
curves. Needs matplotlib for the plot only.
"""
import re
import sys

POOL = re.compile(r"^MSE: (\S+) BMSE: (\S+) Pool (\d+)$")
CHILD = re.compile(r"^E: +(\d+) OMSE: (\S+) NMSE: (\S+) BMSE: (\S+) father +\d+ mother +\d+ (\w+)$")
GENERATION = re.compile(r"^New generation : (\d+)$")


def generations(lines):
    """Yields (generation, best, mean, pool size) after the first pool and each generation."""
    errors = {}
    best = None
    filled = False
    for line in lines:
        line = line.rstrip("\n")
        m = POOL.match(line)
        if m:
            errors[int(m.group(3))] = float(m.group(1))
            best = float(m.group(2))
            continue
        m = CHILD.match(line)
        if m:
            if not filled:
                filled = True
                yield 0, best, sum(errors.values()) / len(errors), len(errors)
            slot, old, new, best = int(m.group(1)), float(m.group(2)), float(m.group(3)), float(m.group(4))
            errors[slot] = new if m.group(5) == "Good" else old
            continue
        m = GENERATION.match(line)
        if m:
            yield int(m.group(1)), best, sum(errors.values()) / len(errors), len(errors)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    with open(sys.argv[1]) as log:
        rows = list(generations(log))
    print("generation best mean")
    for generation, best, mean, _ in rows:
        print(f"{generation} {best:.6f} {mean:.6f}")
    if len(sys.argv) == 3 and rows:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        xs = [r[0] for r in rows]
        plt.figure(figsize=(6, 4))
        plt.plot(xs, [r[1] for r in rows], "o-", label="best")
        plt.plot(xs, [r[2] for r in rows], "s-", label="pool mean")
        plt.xlabel("generation (0: the first pool)")
        plt.ylabel("playout error")
        plt.legend()
        plt.grid(alpha=0.3)
        plt.tight_layout()
        plt.savefig(sys.argv[2], dpi=100)


if __name__ == "__main__":
    main()
