#!/usr/bin/python3
"""Forward passes per second of the engine's network on the OpenCL device
against the same network in PyTorch on the CPU (batch 1, same threads).

usage: netbench_vs_torch.py [netbench binary] [seconds] [threads]

The PyTorch network is loaded from network/weights/weights.bin, and its output on
the empty board is checked against the engine's self-test windows first.
"""
import os
import re
import subprocess
import sys
import time

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def load_network():
    blob = np.fromfile(os.path.join(ROOT, "network", "weights", "weights.bin"), dtype="<f4")
    shapes = [(24, 128, 5)] + [(128, 128, 3)] * 12 + [(128, 3, 3)]
    layers, offset = [], 0
    for channels, outputs, size in shapes:
        conv = torch.nn.Conv2d(channels, outputs, size, padding=size // 2)
        count = outputs * channels * size * size
        conv.weight.data = torch.from_numpy(blob[offset:offset + count].reshape(outputs, channels, size, size).copy())
        offset += count
        conv.bias.data = torch.from_numpy(blob[offset:offset + outputs].copy())
        offset += outputs
        layers += [conv, torch.nn.ELU()]
    assert offset == blob.size
    return torch.nn.Sequential(*layers).eval()


def empty_board_input():
    planes = np.zeros((1, 24, 19, 19), dtype=np.float32)
    for y in range(19):
        for x in range(19):
            libs = 4 - (x in (0, 18)) - (y in (0, 18))
            planes[0, 0, y, x] = 1.0
            planes[0, 10 + libs, y, x] = 1.0
            planes[0, 14 + libs, y, x] = 1.0
    return torch.from_numpy(planes)


def check_windows(net):
    text = open(os.path.join(ROOT, "network", "weights", "self_test_windows.h")).read()
    bounds = {k: float(v) for k, v in re.findall(r"(self_test_\w+) = ([0-9.e+-]+);", text)}
    with torch.no_grad():
        probs = torch.softmax(net(empty_board_input())[0, 0].flatten(), 0)
    d4, q4 = probs[60].item(), probs[72].item()
    ok = bounds["self_test_d4_low"] < d4 < bounds["self_test_d4_high"] and \
        bounds["self_test_q4_low"] < q4 < bounds["self_test_q4_high"]
    print(f"torch d4 {d4:.6g} q4 {q4:.6g}: {'inside' if ok else 'OUTSIDE'} the self-test windows")
    return ok


def torch_rate(net, seconds):
    x = torch.rand(1, 24, 19, 19).round()
    with torch.no_grad():
        for _ in range(20):
            net(x)
        count, t0 = 0, time.perf_counter()
        while time.perf_counter() - t0 < seconds:
            net(x)
            count += 1
    return count / (time.perf_counter() - t0)


def engine_rates(binary, seconds, threads):
    out = subprocess.run([binary, str(seconds), str(threads)], check=True,
                         capture_output=True, text=True).stdout
    rates = {int(t): float(r) for t, r in re.findall(r"passes on (\d+) threads: ([0-9.]+)", out)}
    netbench = float(re.search(r"netbench evaluations: ([0-9.]+)", out).group(1))
    root = float(re.search(r"root expansion \(8 passes\): ([0-9.]+)", out).group(1))
    return netbench, root, rates


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bench", "netbench")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    threads = int(sys.argv[3]) if len(sys.argv) > 3 else min(os.cpu_count(), 8)
    torch.set_num_threads(threads)
    net = load_network()
    check_windows(net)
    framework = torch_rate(net, seconds)
    print(f"PyTorch CPU, {threads} threads, batch 1: {framework:.1f} passes/s")
    if threads > 1:
        # For reference: on a loaded machine the OpenMP threads can collapse.
        torch.set_num_threads(1)
        print(f"PyTorch CPU, 1 thread, batch 1: {torch_rate(net, seconds):.1f} passes/s")
        torch.set_num_threads(threads)
    netbench, root, rates = engine_rates(binary, seconds, threads)
    print(f"engine: netbench {netbench:.1f} p/s, root expansion {root:.0f} ms")
    for queues, rate in sorted(rates.items()):
        print(f"  {queues} queues: {rate:.1f} passes/s, {rate / framework:.2f} of PyTorch's {threads}-thread rate")


if __name__ == "__main__":
    main()
