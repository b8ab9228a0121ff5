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
    fig, (acc, loss) = plt.subplots(1, 2, figsize=(11, 4))
    acc.plot(samples, col("valid_top1"), "o-", label="held-out top-1")
    acc.plot(samples, col("valid_top5"), "o-", label="held-out top-5")
    acc.plot(samples, col("train_top1"), ".--", label="training top-1")
    acc.set_xlabel("training samples (thousands)")
    acc.set_ylabel("accuracy")
    acc.grid(True, alpha=0.3)
    acc.legend()
    loss.plot(samples, col("valid_loss"), "o-", label="held-out")
    loss.plot(samples, col("train_loss"), ".--", label="training")
    loss.set_xlabel("training samples (thousands)")
    loss.set_ylabel("policy cross-entropy")
    loss.grid(True, alpha=0.3)
    loss.legend()
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=100)


if __name__ == "__main__":
    main()
