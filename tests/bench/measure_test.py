"""The benchmarks print each figure beside its aim and whether it is met, and no multiple of a time shown as 0.00 s."""
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parents[2] / "bench"))
from support.measure import Aim, Cost, aimed, compared, multiple  # noqa: E402


class MeasureTest(unittest.TestCase):
    def test_multiples_stand_beside_their_aims(self):
        cases = [
            ((0.27, 1.0, 0.3), "0.27 x (aim 0.3 x: met)"),
            ((0.3, 1.0, 0.3), "0.30 x (aim 0.3 x: met)"),
            ((4.6, 1.0, 0.5), "4.60 x (aim 0.5 x: not met)"),
            ((2.0, 1.0, None), "2.00 x"),
            ((0.01, 0.0049, 2), "no ratio to 0.00 s"),
            ((0.01, 0.0051, None), "1.96 x"),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments):
                self.assertEqual(multiple(*arguments), expected)

    def test_a_comparison_gives_no_ratio_of_a_time_shown_as_nothing(self):
        short = compared(Cost(0.01, 15), Cost(0.004, 5), Aim(time=0.5, memory=2))
        self.assertEqual(short, "0.01 s and 15 MB: no ratio of the time to 0.00 s and 3.00 x the memory "
                                "(aim 2 x: not met) of 0.00 s and 5 MB")
        self.assertEqual(compared(Cost(0.34, 284), Cost(1.25, 400), Aim(time=0.3)),
                         "0.34 s and 284 MB: 0.27 x the time (aim 0.3 x: met) and 0.71 x the memory of 1.25 s and "
                         "400 MB")

    def test_aims_that_are_naught_still_show(self):
        self.assertEqual(aimed("status 0", 0, True, "expected"), "status 0 (expected 0: met)")
        self.assertEqual(aimed("status 1", 0, False, "expected"), "status 1 (expected 0: not met)")
        self.assertEqual(aimed("99%", None, True), "99%")


if __name__ == "__main__":
    unittest.main()
