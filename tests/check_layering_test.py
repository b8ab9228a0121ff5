#!/usr/bin/env python3
"""The layering check on a small tree: each include is judged by the folder
of the file it reaches, however its path is written."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

HEADERS = ["board/board.h", "search/tree_node.h", "tests/support/fixture.h"]

# (the including file, what it includes, whether that is a fault)
CASES = [
    ("search/a.cpp", "board/board.h", False),
    ("board/a.cpp", "board.h", False),
    ("playout/a.cpp", "../board/board.h", False),
    ("board/a.cpp", "search/tree_node.h", True),
    ("board/a.cpp", "../search/tree_node.h", True),
    ("board/deep/a.h", "../../search/tree_node.h", True),
    ("board/a.cpp", "./../search/tree_node.h", True),
    ("board/a.cpp", "search/missing.h", True),
    ("playout/a.cpp", "tests/support/fixture.h", True),
    ("playout/a.cpp", "../tests/support/fixture.h", True),
]


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class CheckLayering(unittest.TestCase):
    def test_includes_are_judged_by_the_file_they_reach(self):
        for source, include, fault in CASES:
            with self.subTest(source=source, include=include), tempfile.TemporaryDirectory() as root:
                for header in HEADERS:
                    write(root, header, "#pragma once\n")
                write(root, source, '#include <vector>\n#include "%s"\n' % include)
                faults = check_layering.faults_under(root)
                self.assertEqual(len(faults), 1 if fault else 0, faults)
                if fault:
                    self.assertIn("%s:2:" % source, faults[0])


if __name__ == "__main__":
    unittest.main()
