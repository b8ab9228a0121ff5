"""The games of an SGF collection (a plain concatenation of records) as move
lists, and the GTP lines that set up a position from one."""

import re

MOVE = re.compile(r";([BW])\[([a-s]{2}|)\]")
COLUMNS = "abcdefghjklmnopqrst"


def games(path):
    """[(colour letter, SGF point)] of each 19x19 game without setup stones."""
    text = open(path, encoding="utf-8", errors="replace").read()
    for chunk in text.split("(;")[1:]:
        header = chunk[:chunk.find(";")]
        if "SZ[19]" not in header or "AB[" in header or "AW[" in header:
            continue
        yield [(c, m) for c, m in MOVE.findall(chunk)]


def vertex(sgf_point):
    if not sgf_point:
        return "pass"
    x, y = ord(sgf_point[0]) - 97, ord(sgf_point[1]) - 97
    return "%s%d" % (COLUMNS[x], 19 - y)


def play_lines(moves):
    return ["boardsize 19", "clear_board", "komi 6.5"] + [
        "play %s %s" % (c.lower(), vertex(m)) for c, m in moves]
