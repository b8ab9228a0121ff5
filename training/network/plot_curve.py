#!/usr/bin/python3
"""Plots the training curve of a train_log.csv.

usage: plot_curve.py train_log.csv curve.png
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    rows = list(csv.DictReader(open(sys.argv[1])))
    samples = [int(r["samples"]) / 1e3 for r in rows]
    col = lambda name: [float(r[name]) for r in rows]  # noqa: E731
    fig, (acc, loss, obvious) = plt.subplots(1, 3, figsize=(16, 4))
    acc.plot(samples, col("valid_top1"), "o-", label="held-out top-1")
    acc.plot(samples, col("valid_top5"), "o-", label="held-out top-5")
    acc.plot(samples, col("train_top1"), ".--", label="training top-1")
    acc.set_ylabel("accuracy")
    acc.legend()
    loss.plot(samples, col("valid_loss"), "o-", label="held-out")
    loss.plot(samples, col("train_loss"), ".--", label="training")
    loss.set_ylabel("policy cross-entropy")
    loss.legend()
    # Rows of older runs have no obvious-move figures.
    measured = [(s, r) for s, r in zip(samples, rows) if r.get("fire_rate")]
    if measured:
        xs = [s for s, _ in measured]
        obvious.plot(xs, [float(r["fire_agreement"]) for _, r in measured], "o-",
                     label="move played, where it fires")
        obvious.plot(xs, [float(r["fire_rate"]) for _, r in measured], "o-", label="positions where it fires")
    obvious.axhline(0.9, color="grey", linestyle=":", label="0.9")
    obvious.set_ylim(0, 1)
    obvious.set_title("obvious-move rule (prior > 5 x the second)")
    obvious.legend()
    for ax in (acc, loss, obvious):
        ax.set_xlabel("training samples (thousands)")
        ax.grid(True, alpha=0.3)
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=100)


if __name__ == "__main__":
    main()
