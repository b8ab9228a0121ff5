"""SGF text of a match game."""

COLUMNS = "abcdefghjklmnopqrstuvwxyz"  # GTP columns, no i
SGF_LETTERS = "abcdefghijklmnopqrstuvwxy"


def sgf_point(vertex, size):
    """The SGF point of a GTP vertex such as d4; a pass is the empty point."""
    vertex = vertex.lower()
    if vertex == "pass":
        return ""
    x = COLUMNS.index(vertex[0])
    y = size - int(vertex[1:])
    return SGF_LETTERS[x] + SGF_LETTERS[y]


def escape(text):
    return text.replace("\\", "\\\\").replace("]", "\\]")


def sgf_text(size, komi, handicap_stones, black, white, moves, result, comment=""):
    """moves: (colour 0 or 1, vertex) in order; handicap_stones: GTP vertices."""
    head = "(;GM[1]FF[4]CA[UTF-8]SZ[%d]KM[%g]RU[Chinese]PB[%s]PW[%s]RE[%s]" % (
        size, komi, escape(black), escape(white), escape(result))
    if handicap_stones:
        head += "HA[%d]AB%s" % (len(handicap_stones),
                                "".join("[%s]" % sgf_point(v, size) for v in handicap_stones))
    if comment:
        head += "C[%s]" % escape(comment)
    body = "".join(";%s[%s]" % ("BW"[colour], sgf_point(vertex, size)) for colour, vertex in moves)
    return head + "\n" + body + ")\n"
