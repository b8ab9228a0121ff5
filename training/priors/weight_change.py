#!/usr/bin/python3
"""Largest and mean relative change of the weights between two r_fparam
files of one run, over the feature weights and the chosen codes' weights;
then the same without the pass weights (feature bits 65 and 66 and the pass
code), which only fix each other's scale and settle last.

usage: weight_change.py OLD.txt NEW.txt
"""
import sys

FEATURES = 110
PASS_WEIGHTS = {65, 66}
PASS_CODE = 0xFFFFFF


def weights(path):
    with open(path) as f:
        blocks = f.read().split("\n\n")
    codes = [int(x.rstrip(",")) for x in blocks[1].split()]
    values = [float(x.rstrip(",")) for x in blocks[0].split() + blocks[2].split()]
    passes = set(PASS_WEIGHTS)
    if PASS_CODE in codes:
        passes.add(FEATURES + codes.index(PASS_CODE))
    return values, passes


def report(label, changes):
    worst = max(changes, key=changes.get)
    print("%smax change %.4f (weight %d), mean change %.5f"
          % (label, changes[worst], worst, sum(changes.values()) / len(changes)))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    (old, passes), (new, _) = weights(sys.argv[1]), weights(sys.argv[2])
    changes = {i: abs(b - a) / a for i, (a, b) in enumerate(zip(old, new))}
    report("", changes)
    report("without the pass weights: ", {i: c for i, c in changes.items() if i not in passes})


if __name__ == "__main__":
    main()
