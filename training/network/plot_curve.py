#!/usr/bin/python3
"""Plots the training curve of a train_log.csv.

usage: plot_curve.py train_log.csv curve.png

A run that goes on from earlier weights starts at fewer samples than the row
before it; each run is drawn as its own segment.
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def runs(rows):
    out = [[]]
    for r in rows:
        if out[-1] and int(r["samples"]) < int(out[-1][-1]["samples"]):
            out.append([])
        out[-1].append(r)
    return out


def plot(ax, segments, name, style, label, colour):
    labelled = False
    for rows in segments:
        rows = [r for r in rows if r.get(name)]  # older runs have no obvious-move figures
        if rows:
            ax.plot([int(r["samples"]) / 1e3 for r in rows], [float(r[name]) for r in rows], style,
                    color=colour, label=None if labelled else label)
            labelled = True


def main():
    segments = runs(list(csv.DictReader(open(sys.argv[1]))))
    fig, (acc, loss, obvious) = plt.subplots(1, 3, figsize=(16, 4))
    plot(acc, segments, "valid_top1", "o-", "held-out top-1", "C0")
    plot(acc, segments, "valid_top5", "o-", "held-out top-5", "C1")
    plot(acc, segments, "train_top1", ".--", "training top-1", "C2")
    acc.set_ylabel("accuracy")
    plot(loss, segments, "valid_loss", "o-", "held-out", "C0")
    plot(loss, segments, "train_loss", ".--", "training", "C2")
    loss.set_ylabel("policy cross-entropy")
    plot(obvious, segments, "fire_agreement", "o-", "move played, where it fires", "C3")
    plot(obvious, segments, "fire_rate", "o-", "positions where it fires", "C4")
    obvious.axhline(0.9, color="grey", linestyle=":")
    obvious.set_ylim(0, 1)
    obvious.set_title("obvious-move rule (prior > 5 x the second)")
    for ax in (acc, loss, obvious):
        ax.set_xlabel("training samples (thousands)")
        ax.grid(True, alpha=0.3)
        ax.legend()
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=100)


if __name__ == "__main__":
    main()
