#!/usr/bin/python3
"""Training speed of the precision, memory-format and thread settings.

usage: bench_train.py EXAMPLES.bin [--threads 2 4 6]
"""
import argparse
import sys
import time

import numpy as np
import torch
import torch.nn.functional as F

import netlib


def samples_per_second(files, bounds, precision, channels_last, threads, batch, steps):
    torch.set_num_threads(threads)
    torch.manual_seed(1)
    net = netlib.PolicyNet()
    if channels_last:
        net = net.to(memory_format=torch.channels_last)
    optimizer = torch.optim.SGD(net.parameters(), lr=0.01, momentum=0.9)
    rng = np.random.default_rng(1)
    times = []
    for _ in range(steps + 2):
        planes, moves = netlib.sample_batch(files, bounds, rng, batch)
        start = time.time()
        x = netlib.to_input(planes)
        if channels_last:
            x = x.contiguous(memory_format=torch.channels_last)
        with torch.autocast("cpu", dtype=torch.bfloat16, enabled=precision == "bf16"):
            out = net(x).float().flatten(2)
        loss = F.cross_entropy(out[:, 0], torch.from_numpy(moves[:, 0]))
        optimizer.zero_grad()
        loss.backward()
        optimizer.step()
        times.append(time.time() - start)
    return batch / float(np.median(times[2:]))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("examples")
    p.add_argument("--threads", type=int, nargs="+", default=[2, 4, 6])
    p.add_argument("--batch", type=int, default=64)
    p.add_argument("--steps", type=int, default=4)
    args = p.parse_args()
    files, bounds = netlib.load_files([args.examples])
    most = max(args.threads)
    configs = [(prec, cl, most) for prec in ("fp32", "bf16") for cl in (False, True)]
    configs += [("bf16", True, t) for t in args.threads if t != most]
    print("precision  channels-last  threads  samples/s")
    for prec, cl, threads in configs:
        rate = samples_per_second(files, bounds, prec, cl, threads, args.batch, args.steps)
        print(f"{prec:9s}  {str(cl):13s}  {threads:7d}  {rate:9.1f}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
