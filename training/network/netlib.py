"""The engine's network in PyTorch, the examples file and the board symmetries."""
import numpy as np
import torch
import torch.nn as nn
import torch.nn.functional as F

# Trained weights drive the float32 backward pass into denormal numbers, which
# x86 CPUs handle about 8 times slower. Set before the first parallel region,
# so that the worker threads inherit it.
torch.set_flush_denormal(True)

# The engine's input_plane_count (network/input_plane_table.h); a unit test
# holds the two equal.
PLANES = 24
POINTS = 361
MAGIC = b"VXNETEX1"
PLANE_BYTES = (PLANES * POINTS + 7) // 8
RECORD_BYTES = 6 + PLANE_BYTES
# Layer shapes in evaluation order: (channels, outputs, filter size).
LAYER_SHAPES = [(PLANES, 128, 5)] + [(128, 128, 3)] * 12 + [(128, 3, 3)]
WEIGHT_TOTAL = 1851395


class PolicyNet(nn.Module):
    """14 convolutions, each with bias and ELU; channel 0 is the move policy."""

    def __init__(self):
        super().__init__()
        self.convs = nn.ModuleList(
            nn.Conv2d(c, o, k, padding=k // 2) for c, o, k in LAYER_SHAPES)
        for i, conv in enumerate(self.convs):
            fan_in = conv.in_channels * conv.kernel_size[0] * conv.kernel_size[1]
            gain = 0.1 if i == len(self.convs) - 1 else 1.5
            nn.init.normal_(conv.weight, 0.0, (gain / fan_in) ** 0.5)
            nn.init.zeros_(conv.bias)

    def forward(self, x):
        for conv in self.convs:
            x = F.elu(conv(x))
        return x  # (batch, 3, 19, 19); the softmax of channel 0 is the policy

    def load_blob(self, blob):
        """Loads a flat float array laid out as the engine's weights file."""
        blob = np.asarray(blob, dtype=np.float32)
        assert blob.size == WEIGHT_TOTAL
        offset = 0
        with torch.no_grad():
            for conv in self.convs:
                n = conv.weight.numel()
                conv.weight.copy_(torch.from_numpy(blob[offset:offset + n].copy()).view_as(conv.weight))
                offset += n
                m = conv.bias.numel()
                conv.bias.copy_(torch.from_numpy(blob[offset:offset + m].copy()))
                offset += m

    def to_blob(self):
        """The 28 arrays in the engine's order and layout, as one float32 array."""
        parts = []
        for conv in self.convs:
            parts.append(conv.weight.detach().float().contiguous().view(-1).cpu().numpy())
            parts.append(conv.bias.detach().float().contiguous().view(-1).cpu().numpy())
        blob = np.concatenate(parts).astype("<f4")
        assert blob.size == WEIGHT_TOTAL
        return blob


def load_weights_file(path):
    net = PolicyNet()
    net.load_blob(np.fromfile(path, dtype="<f4"))
    return net


class ExampleFile:
    """Memory-mapped records of an examples file."""

    def __init__(self, path):
        with open(path, "rb") as f:
            if f.read(len(MAGIC)) != MAGIC:
                raise ValueError(path + ": not an examples file")
        raw = np.memmap(path, dtype=np.uint8, mode="r", offset=len(MAGIC))
        self.records = raw[: raw.size // RECORD_BYTES * RECORD_BYTES].reshape(-1, RECORD_BYTES)

    def __len__(self):
        return self.records.shape[0]

    def batch(self, indices):
        """Planes (n, PLANES, 361) as uint8 and moves (n, 3) as int64 of the records."""
        rows = self.records[np.sort(indices)]
        moves = rows[:, :6].copy().view("<i2").astype(np.int64)
        bits = np.unpackbits(rows[:, 6:], axis=1, bitorder="little")[:, : PLANES * POINTS]
        return bits.reshape(-1, PLANES, POINTS), moves


def symmetric_index(s, y, x):
    """Board index shown at grid point (y, x) under symmetry s."""
    if s >= 4:
        y, x = x, y
        s -= 4
    if s & 1:
        y = 18 - y
    if s & 2:
        x = 18 - x
    return y * 19 + x


# SHOWN[s, i]: board index shown at grid index i; PLACED[s, b]: grid index of board index b.
SHOWN = np.array([[symmetric_index(s, i // 19, i % 19) for i in range(POINTS)] for s in range(8)])
PLACED = np.argsort(SHOWN, axis=1)


def apply_symmetries(planes, moves, syms):
    """Planes and moves of each example seen under its symmetry."""
    shown = SHOWN[syms]  # (n, 361)
    planes = np.take_along_axis(planes, shown[:, None, :], axis=2)
    moves = np.take_along_axis(PLACED[syms], moves, axis=1)
    return planes, moves


def to_input(planes):
    return torch.from_numpy(planes.astype(np.float32)).view(-1, PLANES, 19, 19)


def load_files(paths):
    files = [ExampleFile(p) for p in paths]
    return files, np.cumsum([0] + [len(f) for f in files])


def sample_batch(files, bounds, rng, size):
    """A uniform random batch over all files."""
    picks = rng.integers(0, bounds[-1], size)
    planes, moves = [], []
    for k, f in enumerate(files):
        mine = picks[(picks >= bounds[k]) & (picks < bounds[k + 1])] - bounds[k]
        if mine.size:
            p, m = f.batch(mine)
            planes.append(p)
            moves.append(m)
    return np.concatenate(planes), np.concatenate(moves)
