"""The README's tables from benchmark reports: names read apart, medians and
minima from repetitions, columns of one run side by side, blocks spliced."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import agreement  # noqa: E402
from bench_runs import read_benchmarks  # noqa: E402
from code_state import code_stamp  # noqa: E402
from readme_blocks import current_blocks, splice  # noqa: E402
from tables import compare_table, figure  # noqa: E402


def run(name, time, family, instance, unit="ms", **counters):
    return {"name": name, "run_name": name, "run_type": "iteration", "family_index": family,
            "per_family_instance_index": instance, "real_time": time, "cpu_time": time, "time_unit": unit,
            "iterations": 3, **counters}


def band(width, rows, instance, times):
    name = f"BM_Band/width:{width}/view:0/rows:{rows}/real_time"
    return [run(name, t, 0, instance, fragments=1000.0, **{"shaded/s": 5e6}) for t in times]


class ReadBenchmarks(unittest.TestCase):
    def test_names_times_and_counters(self):
        report = {"benchmarks": [
            *band(480, 60, 0, [4.0, 2.0, 3.0]),
            # Another unit, and an aggregate that must not count as a repetition.
            run("Shot/AVX2", 5000.0, 1, 0, unit="us"),
            run("Shot/AVX2", 7000.0, 1, 0, unit="us"),
            {**run("Shot/AVX2", 99.0, 1, 0), "run_type": "aggregate", "aggregate_name": "median"},
            run("BM_Plain/16/2", 1.0, 2, 0),
        ]}
        bands, shot, plain = read_benchmarks(report)
        self.assertEqual((bands.family, bands.args, bands.variant), ("BM_Band", {"width": 480, "view": 0, "rows": 60}, ""))
        self.assertEqual((bands.median_ms, bands.fastest_ms), (3.0, 2.0))
        self.assertEqual(bands.counters, {"fragments": 1000.0, "shaded/s": 5e6})
        self.assertEqual((shot.family, shot.variant, shot.median_ms), ("Shot", "AVX2", 6.0))
        self.assertEqual(plain.args, {"arg0": 16, "arg1": 2})

    def test_a_failed_benchmark_is_an_error_not_a_time(self):
        failed = {**run("Shot/scalar", 0.0, 0, 0), "error_occurred": True, "error_message": "pixels uncovered"}
        with self.assertRaisesRegex(ValueError, "Shot/scalar: pixels uncovered"):
            read_benchmarks({"benchmarks": [failed]})


class CompareTable(unittest.TestCase):
    def test_columns_by_position_ratios_and_time_per_item(self):
        # Two frames whose tallest bands differ (60 and 64 rows) share a column.
        benches = read_benchmarks({"benchmarks": [
            *band(480, 8, 0, [2.0]), *band(480, 60, 1, [1.0]),
            *band(1920, 8, 2, [4.0]), *band(1920, 64, 3, [8.0]),
        ]})
        table = compare_table(benches, lambda b: b.args["rows"], "Frame", lambda b: str(b.args["width"]),
                              lambda r: f"{r} rows", per_item_at=0, fastest=True).splitlines()
        self.assertEqual(table[0], "| Frame | Fragments | 8 rows | 60 rows or 64 rows | 60 rows or 64 rows / 8 rows "
                                   "| ns per fragment, 8 rows | fastest |")
        self.assertEqual(table[1], "| --- | ---: | ---: | ---: | ---: | ---: | ---: |")
        self.assertEqual(table[2], "| 480 | 1 000 | 2.00 (2.00) | 1.00 (1.00) | 0.50 (0.50) | 2000 | 60 rows |")
        self.assertEqual(table[3], "| 1920 | 1 000 | 4.00 (4.00) | 8.00 (8.00) | 2.00 (2.00) | 4000 | 8 rows |")

    def test_three_significant_figures(self):
        cases = [(0.48249, "0.482"), (4.684, "4.68"), (26.94, "26.9"), (109.4, "109"), (1458.0, "1458")]
        for value, text in cases:
            self.assertEqual(figure(value), text, value)


class Splice(unittest.TestCase):
    PAGE = "# Title\n\n<!-- numbers:a -->\nold table\n<!-- /numbers -->\nprose stays\n"

    def test_replaces_only_between_markers(self):
        text, replaced = splice(self.PAGE, {"a": "new\n", "unused": "x"})
        self.assertEqual(text, "# Title\n\n<!-- numbers:a -->\n\nnew\n\n<!-- /numbers -->\nprose stays\n")
        self.assertEqual(replaced, ["a"])
        # Run again, nothing moves; an empty block leaves only its markers.
        self.assertEqual(splice(text, {"a": "new"})[0], text)
        self.assertEqual(splice(self.PAGE, {"a": ""})[0], "# Title\n\n<!-- numbers:a -->\n<!-- /numbers -->\nprose stays\n")

    def test_disagreements_between_page_and_script_are_errors(self):
        cases = [
            ("<!-- numbers:b -->\n<!-- /numbers -->\n", "no script makes the block 'b'"),
            ("<!-- numbers:a -->\nprose that would be eaten\n", "never closed"),
            ("<!-- numbers:a -->\n<!-- numbers:a -->\n<!-- /numbers -->\n", "opens inside"),
            ("text\n<!-- /numbers -->\n", "closes no block"),
        ]
        for page, message in cases:
            with self.assertRaisesRegex(ValueError, message, msg=page):
                splice(page, {"a": "table"})

    def test_one_block_rewritten_leaves_the_others_byte_for_byte(self):
        page = ("<!-- numbers:a -->\n\nkept | table\n\n<!-- /numbers -->\nprose\n"
                "<!-- numbers:agreement -->\nold\n<!-- /numbers -->\n")
        blocks = current_blocks(page)
        self.assertEqual(blocks, {"a": "\nkept | table\n\n", "agreement": "old\n"})
        text, replaced = splice(page, {**blocks, "agreement": "new"})
        self.assertEqual(replaced, ["a", "agreement"])
        self.assertEqual(text, page.replace("\nold\n", "\n\nnew\n\n"))


class Agreement(unittest.TestCase):
    """The agreement script's reading of rastershot's line and its summary figures."""

    LINE = ("rastershot: wrote x\ndifference: 21630 pixels drawn by both (37 equal, 21593 differ, 354 within 2/255; "
            "largest channel difference 204/255, mean 30.88/255), 180 by software only, 172 by OpenGL only\n")

    def test_reads_the_difference_line(self):
        self.assertEqual(agreement.parse_difference(self.LINE),
                         {"both": 21630, "equal": 37, "close": 354, "largest": 204, "mean": 30.88,
                          "softwareOnly": 180, "openglOnly": 172})
        # A line without the close count (an older rastershot) is no figure at all, not a zero.
        self.assertIsNone(agreement.parse_difference(self.LINE.replace(", 354 within 2/255", "")))
        self.assertIsNone(agreement.parse_difference("rastershot: no display\n"))

    def test_median_and_worst_over_models_and_the_square_apart(self):
        def row(key, model, view, value):
            return {"case": agreement.Case(key, key, model, view, []), "specified": {"share": value}}

        rows = [row("square", None, "start-up", 0.99), row("square", None, "filling", 0.5),
                row("duck", "d.dae", "start-up", 0.2), row("duck", "d.dae", "turned", 0.9),
                row("stl", "s.stl", "start-up", 0.4)]
        s = agreement.summary(rows, "specified")
        self.assertEqual(s["median"], 0.4)
        self.assertEqual((s["worst"][0], s["worst"][1].view), (0.2, "start-up"))
        self.assertEqual((s["square"][0], s["square"][1].view), (0.5, "filling"))
        self.assertEqual(agreement.summary_line(rows, "specified"),
                         "specified shading: median over the model views 0.400, worst 0.200 (duck, start-up); "
                         "square 0.500 (filling).")

    def test_every_scene_at_two_views(self):
        chosen = agreement.cases()
        self.assertEqual(len(chosen), 2 * len(agreement.SCENES))
        self.assertEqual({c.key for c in agreement.cases(["square", "duck"])}, {"square", "duck"})
        for case in chosen:
            if case.model:
                self.assertTrue(os.path.isabs(case.arguments()[1]))


class CodeStamp(unittest.TestCase):
    """A table names a commit only when that commit alone made its figures."""

    def git(self, *args):
        subprocess.run(["git", "-c", "user.name=t", "-c", "user.email=t@t", *args], cwd=self.root, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        self.git("init", "-q")
        for name in ("code.cpp", "README.md"):
            with open(os.path.join(self.root, name), "w") as f:
                f.write("one\n")
        self.git("add", ".")
        self.git("commit", "-q", "-m", "first")
        self.head = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=self.root, stdout=subprocess.PIPE,
                                   text=True, check=True).stdout.strip()

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, name)), exist_ok=True)
        with open(os.path.join(self.root, name), "w") as f:
            f.write(text)

    def test_clean_tree_names_its_commit(self):
        self.assertEqual(code_stamp(self.root), f"commit {self.head}")
        # The tables' own page and pictures are what the script writes, not code it measured.
        self.write("README.md", "tables\n")
        self.write("docs/images/new.png", "png")
        self.assertEqual(code_stamp(self.root), f"commit {self.head}")

    def test_changes_make_it_say_no_commit_reproduces_it(self):
        def staged():
            self.write("code.cpp", "two\n")
            self.git("add", "code.cpp")
        cases = [("edited", lambda: self.write("code.cpp", "two\n")),
                 ("untracked", lambda: self.write("raster/new_stage.cpp", "new\n")),
                 ("staged", staged)]
        for label, change in cases:
            with self.subTest(label):
                self.git("reset", "-q", "--hard")
                self.git("clean", "-q", "-fd")
                change()
                self.assertEqual(code_stamp(self.root),
                                 f"commit {self.head} with uncommitted changes: not reproducible from a commit")

    def test_outside_git_says_so(self):
        with tempfile.TemporaryDirectory() as bare:
            self.assertEqual(code_stamp(bare), "code outside any git commit: not reproducible from a commit")


if __name__ == "__main__":
    unittest.main()
