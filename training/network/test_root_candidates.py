#!/usr/bin/python3
"""The obvious-move model keeps the root children the search keeps, on every position of a game.

usage: test_root_candidates.py ROOT_CHILDREN GAME.sgf
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calibration  # noqa: E402
import netlib  # noqa: E402


def main():
    tool, game = sys.argv[1:3]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "children.bin")
        subprocess.run([tool, game, out], check=True)
        raw = np.fromfile(out, dtype=np.uint8)
    rows = raw.reshape(-1, netlib.RECORD_BYTES + netlib.POINTS)
    bits = np.unpackbits(rows[:, 6:netlib.RECORD_BYTES], axis=1, bitorder="little")
    planes = bits[:, : netlib.PLANES * netlib.POINTS].reshape(-1, netlib.PLANES, netlib.POINTS)
    engine = rows[:, netlib.RECORD_BYTES:].astype(bool)
    model = calibration.root_candidates(planes)
    dropped = int((planes[:, 0].astype(bool) & ~engine).sum())
    wrong = np.argwhere(model != engine)
    print(f"{len(rows)} positions, {dropped} empty points the root drops, {len(wrong)} disagreements")
    for position, index in wrong[:10]:
        print(f"  position {position}, point x {index % 19} y {index // 19}: engine {engine[position, index]}")
    # A game too quiet to drop a point would check nothing.
    return 1 if len(wrong) or dropped == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
