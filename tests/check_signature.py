#!/usr/bin/env python3
"""Fails when the play signature differs from the reference kept in tests/.

usage: check_signature.py SIGNATURE_BINARY REFERENCE LEG

LEG is "features" (the first line) or "network" (the second and third). The
network's leg is compared where the reference was made on the same OpenCL
device or where the network's output is bit for bit the reference's; on
another device whose rounding differs it is skipped (status 77), since its
searches then differ for that reason alone.
"""

import re
import subprocess
import sys

SKIPPED = 77
FINGERPRINT = re.compile(r"^network fingerprint (\S+) on (.*)$")
UPDATE = ("A change meant to change play updates the reference in the same commit\n"
          "(build/bench/signature 2>/dev/null > tests/data/play_signature.txt)\n"
          "and brings its self-play figure (bench/README.md).")


def lines_of(text):
    lines = text.splitlines()
    if len(lines) != 3 or not FINGERPRINT.match(lines[2]):
        sys.exit(f"not a signature: {text!r}")
    return lines


def differs(name, got, expected):
    print(f"{name} changed:\n  now       {got}\n  reference {expected}\n{UPDATE}")
    return 1


def main():
    binary, reference, leg = sys.argv[1:4]
    with open(reference) as f:
        expected = lines_of(f.read())
    run = subprocess.run([binary], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=600)
    if run.returncode != 0:
        sys.exit(f"{binary} ended with status {run.returncode}")
    got = lines_of(run.stdout)

    if leg == "features":
        return differs("the feature priors' signature", got[0], expected[0]) if got[0] != expected[0] else 0
    if leg != "network":
        sys.exit(f"unknown leg {leg!r}")
    fingerprint, device = FINGERPRINT.match(got[2]).groups()
    reference_fingerprint, reference_device = FINGERPRINT.match(expected[2]).groups()
    if device != reference_device and fingerprint != reference_fingerprint:
        print(f"skipped: the network rounds otherwise on {device} than on {reference_device}")
        return SKIPPED
    if fingerprint != reference_fingerprint:
        return differs("the network's output on this device", got[2], expected[2])
    if got[1] != expected[1]:
        return differs("the networked signature", got[1], expected[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
