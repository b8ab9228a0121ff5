"""Match statistics: the score, the Elo difference with its interval, and a
sequential probability ratio test (SPRT) between two Elo hypotheses.

Draws count half a win. The interval is Wilson's score interval of the
score, mapped to Elo. The SPRT is Wald's test on the per-game score as a
Bernoulli trial whose mean is the expected score of the hypothesis' Elo.
"""

import math


def score(wins, draws, losses):
    """The score rate, draws half; None before the first game."""
    games = wins + draws + losses
    return None if games == 0 else (wins + 0.5 * draws) / games


def elo_from_score(rate):
    """The Elo difference whose expected score is rate (infinite at 0 and 1)."""
    if rate <= 0.0:
        return -math.inf
    if rate >= 1.0:
        return math.inf
    return -400.0 * math.log10(1.0 / rate - 1.0)


def expected_score(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def elo_interval(wins, draws, losses, z=1.96):
    """(elo, low, high) of the Elo difference with its 95% interval, or None
    before the first game."""
    games = wins + draws + losses
    if games == 0:
        return None
    rate = score(wins, draws, losses)
    centre = (rate + z * z / (2 * games)) / (1 + z * z / games)
    half = z * math.sqrt(rate * (1 - rate) / games + z * z / (4 * games * games)) / (1 + z * z / games)
    return (elo_from_score(rate), elo_from_score(max(0.0, centre - half)),
            elo_from_score(min(1.0, centre + half)))


def sprt_bounds(alpha, beta):
    """(lower, upper) bounds of the log-likelihood ratio: below lower the
    test accepts H0, above upper it accepts H1."""
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def sprt_llr(wins, draws, losses, elo0, elo1):
    """Log-likelihood ratio of H1 (Elo difference elo1) against H0 (elo0)."""
    p0, p1 = expected_score(elo0), expected_score(elo1)
    points = wins + 0.5 * draws
    misses = losses + 0.5 * draws
    return points * math.log(p1 / p0) + misses * math.log((1 - p1) / (1 - p0))


def sprt_decision(llr, bounds):
    """"H0", "H1" or None while the test goes on."""
    lower, upper = bounds
    if llr <= lower:
        return "H0"
    if llr >= upper:
        return "H1"
    return None


def format_elo(value):
    if math.isinf(value):
        return "+inf" if value > 0 else "-inf"
    return "%+d" % round(value)
