#!/usr/bin/python3
"""The OpenCL pass, the C++ reference and the PyTorch model agree on real positions.

usage: test_agreement.py NET_AGREEMENT WEIGHTS.bin GAME.sgf [COUNT]
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import netlib  # noqa: E402

TOLERANCE = 1e-3


def worst_error(values, reference):
    """Largest error relative to the reference value, or to 1 below 1."""
    return float(np.max(np.abs(values - reference) / np.maximum(1.0, np.abs(reference))))


def main():
    tool, weights, game = sys.argv[1:4]
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "outputs.bin")
        subprocess.run([tool, weights, game, str(count), out], check=True)
        raw = np.fromfile(out, dtype=np.uint8)
    outputs = 2 * 3 * netlib.POINTS * 4
    rows = raw.reshape(count, netlib.RECORD_BYTES + outputs)
    floats = rows[:, netlib.RECORD_BYTES:].copy().view("<f4").reshape(count, 2, 3 * netlib.POINTS)
    device, reference = floats[:, 0], floats[:, 1]
    bits = np.unpackbits(rows[:, 6:netlib.RECORD_BYTES], axis=1, bitorder="little")[:, : netlib.PLANES * netlib.POINTS]

    torch.set_num_threads(2)
    net = netlib.load_weights_file(weights).eval()
    with torch.no_grad():
        model = net(netlib.to_input(bits.reshape(count, netlib.PLANES, netlib.POINTS))).flatten(1).double().numpy()

    failed = False
    for name, values in (("OpenCL", device), ("PyTorch", model)):
        error = worst_error(values, reference)
        print(f"{name} against the C++ reference: worst relative error {error:.2e} over {count} positions")
        failed |= not error <= TOLERANCE
    error = worst_error(model, device)
    print(f"PyTorch against OpenCL: worst relative error {error:.2e}")
    failed |= not error <= TOLERANCE
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
