"""The generator refuses contradictory declarations, and says where both sides stand."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

GENERATOR = Path(__file__).parents[2] / "standin/model/generator/generate.py"
GUID = "{11111111-2222-3333-4444-555555555555}"


def generate(folder, **topics):
    for name, text in topics.items():
        Path(folder, f"{name}.model").write_text(text)
    return subprocess.run([sys.executable, "-B", GENERATOR, folder, f"{folder}/out"], capture_output=True, text=True)


class GeneratorTest(unittest.TestCase):
    def test_contradictions_name_both_places(self):
        cases = {
            "GUID": (f"interface IA {GUID}", f"class B {GUID} : IA", "a.model:1", "b.model:1"),
            "name": ("interface IA", "\ninterface IA {11111111-0000-0000-0000-000000000000}", "a.model:1", "b.model:2"),
            "slot": ("interface IA\n  long X @3", "interface IB : IA\n  text Y @3", "a.model:2", "b.model:2"),
            "function": ("interface IA\n  long[] Parts\n  long PartCount", "", "a.model:2", "a.model:3"),
        }
        for what, (a, b, *places) in cases.items():
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                result = generate(folder, a=a, b=b)
                self.assertEqual(result.returncode, 1)
                for place in places:
                    self.assertIn(place, result.stderr)

    # An object keys the part of each interface of its class in 7 bits, and names a stored property in 15.
    def test_a_model_past_what_an_object_can_number_is_refused(self):
        def answering(count):
            interfaces = "".join(f"interface I{i}\n" for i in range(count))
            return interfaces + "class C : " + ", ".join(f"I{i}" for i in range(count))

        cases = {
            "126 interfaces of a class": (answering(126), 0, ""),
            "127 interfaces of a class": (answering(127), 1, "C answers 127 interfaces"),
            "32,768 stored properties": (
                "interface IA\n" + "".join(f"  long P{i}\n" for i in range(0x8000)) + "class C : IA", 1,
                "32768 stored properties"),
        }
        for what, (text, status, message) in cases.items():
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                result = generate(folder, a=text)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)

    def test_a_change_rewrites_only_its_own_topic(self):
        with tempfile.TemporaryDirectory() as folder:
            generate(folder, a="interface IA\n  IB Other", b="interface IB\nclass B : IB")
            times = {path.name: path.stat().st_mtime_ns for path in Path(folder, "out").glob("a.*")}
            self.assertEqual(generate(folder, b="interface IB\n  long X\nclass B : IB").returncode, 0)
            self.assertEqual(len(times), 3)
            self.assertEqual(times, {path.name: path.stat().st_mtime_ns for path in Path(folder, "out").glob("a.*")})


if __name__ == "__main__":
    unittest.main()
