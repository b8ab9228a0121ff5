"""The search's obvious-move rule on examples: how often it fires, and how often rightly.

At the root the search scores the moves by the network's policy averaged over
the 8 symmetries, with the points the ladder plane marks scored 0, drops the
ko point, own eyes and moves without a liberty, adds a pass scored 0, and
plays the first child at once when its prior is more than 5 times the
second's.
"""
import numpy as np
import torch

import netlib

OBVIOUS_RATIO = 5.0
OWN, OPPONENT, OWN_LIBS_2, OWN_LIBS_3, OWN_LIBS_4, OPP_LIBS_1 = 1, 2, 4, 5, 6, 7
LADDER, KO = 19, 20


def _grid(planes, p):
    return planes[:, p].reshape(-1, 19, 19).astype(bool)


def _neighbours(grid, outside):
    """The four neighbours of every point, as (4, n, 19, 19), outside the board set to outside."""
    padded = np.pad(grid, ((0, 0), (1, 1), (1, 1)), constant_values=outside)
    return np.stack([padded[:, :-2, 1:-1], padded[:, 2:, 1:-1], padded[:, 1:-1, :-2], padded[:, 1:-1, 2:]])


def _diagonals(grid, outside):
    padded = np.pad(grid, ((0, 0), (1, 1), (1, 1)), constant_values=outside)
    return np.stack([padded[:, :-2, :-2], padded[:, :-2, 2:], padded[:, 2:, :-2], padded[:, 2:, 2:]])


def root_candidates(planes):
    """(n, 361) bool: the points the root keeps as children, from the input planes alone."""
    empty = _grid(planes, 0)
    own = _grid(planes, OWN)
    opponent = _grid(planes, OPPONENT)
    own_safe = _grid(planes, OWN_LIBS_2) | _grid(planes, OWN_LIBS_3) | _grid(planes, OWN_LIBS_4)
    # An own eye: every neighbour own or off the board, and fewer than two
    # enemy diagonals, counting the edge as one.
    enemy_diagonals = _diagonals(opponent, False).sum(axis=0)
    edge = _diagonals(np.zeros_like(own), True).any(axis=0)
    eye = _neighbours(own, True).all(axis=0) & (enemy_diagonals + edge < 2)
    has_liberty = (_neighbours(empty, False).any(axis=0) | _neighbours(own_safe, False).any(axis=0) |
                   _neighbours(_grid(planes, OPP_LIBS_1), False).any(axis=0))
    keep = empty & ~_grid(planes, KO) & ~eye & has_liberty
    return keep.reshape(-1, netlib.POINTS)


def root_priors(probabilities, planes):
    """(n, 362) priors of the root's children (pass last), -1 where there is no child."""
    priors = np.where(planes[:, LADDER].astype(bool), 0.0, probabilities)
    priors = np.where(root_candidates(planes), priors, -1.0)
    return np.concatenate([priors, np.zeros((len(priors), 1))], axis=1)


def obvious_moves(probabilities, planes, played):
    """Positions where the rule fires, and of those the ones whose first child is the move played."""
    priors = root_priors(probabilities, planes)
    order = np.argsort(-priors, axis=1, kind="stable")
    first = np.take_along_axis(priors, order[:, :1], axis=1)[:, 0]
    second = np.take_along_axis(priors, order[:, 1:2], axis=1)[:, 0]
    fires = first > OBVIOUS_RATIO * np.maximum(second, 0.0)
    return fires, fires & (order[:, 0] == played)


def symmetry_average(logits_of, planes):
    """(n, 361) policy averaged over the 8 symmetries by board index, each a softmax over all points.

    logits_of maps input planes (n, PLANES, 361) to the policy logits (n, 361) as a tensor.
    """
    total = np.zeros(planes.shape[0:1] + (netlib.POINTS,))
    for s in range(8):
        shown = np.take_along_axis(planes, netlib.SHOWN[s][None, None, :], axis=2)
        total += torch.softmax(logits_of(shown).double(), dim=1).numpy()[:, netlib.PLACED[s]]
    return total / 8
