#!/usr/bin/python3
"""Held-out move prediction and obvious-move calibration of a checkpoint or an engine weights file.

usage: validate.py MODEL (.pt checkpoint or weights .bin) EXAMPLES.bin [--precision fp32|bf16]
"""
import argparse
import types

import numpy as np
import torch

import calibration
import netlib
import train


def load_model(path):
    if path.endswith(".pt"):
        net = netlib.PolicyNet()
        net.load_state_dict(torch.load(path)["model"])
        return net
    return netlib.load_weights_file(path)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("model")
    p.add_argument("examples")
    p.add_argument("--precision", choices=["fp32", "bf16"], default="fp32")
    p.add_argument("--threads", type=int, default=4)
    p.add_argument("--positions", type=int, default=0, help="0: all")
    p.add_argument("--calibration-positions", type=int, default=0,
                   help="positions for the obvious-move figures, 8 passes each (0: all)")
    args = p.parse_args()
    torch.set_num_threads(args.threads)
    examples = netlib.ExampleFile(args.examples)
    net = load_model(args.model).to(memory_format=torch.channels_last)
    settings = types.SimpleNamespace(precision=args.precision, no_channels_last=False)
    count = args.positions or len(examples)
    figures = train.evaluate(net, examples, settings, count, args.calibration_positions or count)
    print(f"positions {min(count, len(examples))}, obvious-move figures on {min(args.calibration_positions or count, len(examples))}")
    print(f"network top-1 {figures['top1']:.4f} top-5 {figures['top5']:.4f} loss {figures['loss']:.4f}")
    print(f"obvious move (8-symmetry prior > {calibration.OBVIOUS_RATIO:g} x the second): "
          f"fires {figures['fire_rate']:.4f}, the move played {figures['fire_agreement']:.4f} of those")


if __name__ == "__main__":
    main()
