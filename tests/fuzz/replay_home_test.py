"""The fuzz targets, replaying their inputs as the ordinary build's tests do, leave the user's home folder as they
found it, though some inputs draw text in a family that is not installed."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path


class ReplayHomeTest(unittest.TestCase):
    def test_a_replay_writes_nothing_below_home(self):
        for target, *inputs in (replay.split("=") for replay in REPLAYS):
            with self.subTest(Path(target).name), tempfile.TemporaryDirectory() as home:
                environment = {**os.environ, "HOME": home}
                environment.pop("XDG_CACHE_HOME", None)
                subprocess.run([target, *inputs], env=environment, check=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
                self.assertEqual([str(path.relative_to(home)) for path in Path(home).rglob("*")], [])


if __name__ == "__main__":
    REPLAYS = sys.argv[1:]
    unittest.main(argv=sys.argv[:1])
