#!/usr/bin/python3
"""Training speed of the precision, memory-format, thread and batch settings.

usage: bench_train.py EXAMPLES.bin [--threads 4 6 8] [--batch 128 256 512]

The first four lines compare the precisions and memory formats at the most
threads and the first batch size; the rest use the fastest of them. Each
line is one setting: the median over --steps training steps of the
whole step as train.py takes it (drawing the batch, its symmetries, the
forward and backward pass and the optimizer step), and the share of it spent
preparing the batch.
"""
import argparse
import sys
import time

import numpy as np
import torch
import torch.nn.functional as F

import netlib


def samples_per_second(files, bounds, precision, channels_last, threads, batch, steps):
    """Samples per second of whole training steps, and the share spent preparing batches."""
    torch.set_num_threads(threads)
    torch.manual_seed(1)
    net = netlib.PolicyNet()
    if channels_last:
        net = net.to(memory_format=torch.channels_last)
    optimizer = torch.optim.AdamW(net.parameters(), lr=1e-4)
    rng = np.random.default_rng(1)
    times, prepare = [], []
    for _ in range(steps + 2):
        start = time.time()
        planes, moves = netlib.sample_batch(files, bounds, rng, batch)
        planes, moves = netlib.apply_symmetries(planes, moves, rng.integers(0, 8, len(moves)))
        x = netlib.to_input(planes)
        if channels_last:
            x = x.contiguous(memory_format=torch.channels_last)
        prepared = time.time()
        with torch.autocast("cpu", dtype=torch.bfloat16, enabled=precision == "bf16"):
            out = net(x).float().flatten(2)
        loss = F.cross_entropy(out[:, 0], torch.from_numpy(moves[:, 0]))
        optimizer.zero_grad()
        loss.backward()
        optimizer.step()
        times.append(time.time() - start)
        prepare.append(prepared - start)
    return batch / float(np.median(times[2:])), float(np.median(prepare[2:]) / np.median(times[2:]))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("examples")
    p.add_argument("--threads", type=int, nargs="+", default=[4, 6, 8])
    p.add_argument("--batch", type=int, nargs="+", default=[128, 256, 512])
    p.add_argument("--steps", type=int, default=6)
    args = p.parse_args()
    files, bounds = netlib.load_files([args.examples])
    most = max(args.threads)
    first = args.batch[0]
    print("precision  channels-last  threads  batch  samples/s  preparing")

    def measure(prec, cl, threads, batch):
        rate, share = samples_per_second(files, bounds, prec, cl, threads, batch, args.steps)
        print(f"{prec:9s}  {str(cl):13s}  {threads:7d}  {batch:5d}  {rate:9.1f}  {share:8.0%}", flush=True)
        return rate

    # Which precision and memory format is fastest depends on the CPU (bf16 is
    # slow without native bf16 instructions); the grid uses the fastest.
    formats = {(prec, cl): measure(prec, cl, most, first) for prec in ("fp32", "bf16") for cl in (False, True)}
    prec, cl = max(formats, key=formats.get)
    for threads in args.threads:
        for batch in args.batch:
            if (threads, batch) != (most, first):
                measure(prec, cl, threads, batch)


if __name__ == "__main__":
    sys.exit(main())
