"""Runs one part of a black-box test file, so the parts of a long file run side
by side:  python3 run_part.py MODULE PART PARTS  (PART counts from 1).

The file's tests, in the order unittest loads them, are cut into PARTS runs
of consecutive tests of near-equal count; a class's setUpClass runs in each
part that has one of its tests. Every test is named in the output as
`python3 -m unittest -v` names it."""
import sys
import unittest


def flatten(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from flatten(item)
        else:
            yield item


def main():
    module, part, parts = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    tests = list(flatten(unittest.defaultTestLoader.loadTestsFromName(module)))
    begin = (part - 1) * len(tests) // parts
    end = part * len(tests) // parts
    chosen = unittest.TestSuite(tests[begin:end])
    result = unittest.TextTestRunner(verbosity=2).run(chosen)
    sys.exit(0 if result.wasSuccessful() else 1)


main()
