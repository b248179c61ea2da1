import unittest

from harness import run


class VersionTest(unittest.TestCase):
    def test_version_line_and_exit_status(self):
        r = run(["--version"])
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout, b"corvane-cli 1.9.0\n")


if __name__ == "__main__":
    unittest.main()
