#!/usr/bin/python3
"""Writes a checkpoint as an engine weights file with its self-test windows.

usage: export_weights.py CHECKPOINT.pt OUT_DIR NET_WINDOWS

OUT_DIR receives weights.bin (the 28 arrays in evaluation order, float32)
and self_test_windows.h, computed from weights.bin by the host reference pass.
"""
import os
import subprocess
import sys

import torch

import netlib


def main():
    checkpoint, out_dir, net_windows = sys.argv[1:4]
    state = torch.load(checkpoint)
    net = netlib.PolicyNet()
    net.load_state_dict(state["model"])
    os.makedirs(out_dir, exist_ok=True)
    weights = os.path.join(out_dir, "weights.bin")
    net.to_blob().tofile(weights)
    subprocess.run([net_windows, weights, os.path.join(out_dir, "self_test_windows.h")], check=True)
    print(f"{checkpoint}: {state['samples']} samples, held-out top-1 {state['valid_top1']:.4f} "
          f"top-5 {state['valid_top5']:.4f} -> {weights}")


if __name__ == "__main__":
    main()
