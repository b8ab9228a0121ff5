#!/usr/bin/python3
"""Largest relative change of any weight between two r_fparam files of one
run, over the feature weights and the chosen codes' weights.

usage: weight_change.py OLD.txt NEW.txt
"""
import sys


def weights(path):
    with open(path) as f:
        blocks = f.read().split("\n\n")
    return [float(x.rstrip(",")) for x in blocks[0].split() + blocks[2].split()]


def main():
    old, new = weights(sys.argv[1]), weights(sys.argv[2])
    changes = [abs(b - a) / a for a, b in zip(old, new)]
    worst = max(range(len(changes)), key=changes.__getitem__)
    print("max change %.4f (weight %d), mean change %.5f"
          % (changes[worst], worst, sum(changes) / len(changes)))


if __name__ == "__main__":
    main()
