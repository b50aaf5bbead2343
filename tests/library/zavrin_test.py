"""The Python module over the library in this build (ZAVRIN_LIBRARY): load,
inputs in display units, solve, failed solves with their explanation, two
models at once, tables, refusals with the engine's text, saving."""
import contextlib
import io
import json
import os
import pydoc
import re
import subprocess
import sys
import tempfile
import unittest

import zavrin

SOURCE = os.environ["ZAVRIN_SOURCE_DIR"]
PROGRAM = os.environ["ZAVRIN_BIN"]
LOAN = os.path.join(SOURCE, "samples", "LOAN.QV")
GUESS8 = os.path.join(SOURCE, "bench", "GUESS8.QV")
PAYMENT_AT_6 = 1199.101050305514

# A length typed in cm and kept in m, and a variable the rule doubles it into.
CENTIMETRES = ("QV!2\r\n=v\r\n#1\r\n:n\r\nlen\r\n:u\r\nm\r\n:d\r\ncm\r\n#2\r\n:n\r\nmetres\r\n"
               "=u\r\n#1\r\n:f\r\ncm\r\n:t\r\nm\r\n:m\r\n.01\r\n=r\r\n#1\r\n:r\r\nmetres = len\r\n")


def batch_error(*arguments):
    """What batch mode says on stderr for the same refusal."""
    run = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True)
    return run.stderr.strip()


class LoadSetSolve(unittest.TestCase):
    def test_loan_solves_with_values_and_provenance(self):
        with zavrin.Model.load(LOAN) as m:
            self.assertEqual(m.variables[:4], ["principal", "rate", "years", "payment"])
            m.set(rate=6, principal="100000 * 2")
            r = m.solve()
            self.assertTrue(r.success)
            self.assertEqual(r.outcome, "solved")
            self.assertTrue(r.message.startswith("Solved"))
            self.assertAlmostEqual(r["payment"], PAYMENT_AT_6, places=9)
            self.assertEqual(r.provenance["rate"], "input")
            self.assertEqual(r.provenance["payment"], "computed")
            self.assertEqual(m.value("rate"), zavrin.Value(6.0, "%/yr", "input"))

    def test_values_are_typed_in_the_display_unit(self):
        with zavrin.Model.from_text(CENTIMETRES) as m:
            m.set(len=150)
            r = m.solve()
            self.assertEqual(r["len"], 150.0)
            self.assertAlmostEqual(r["metres"], 1.5)
            self.assertEqual(m.value("len").unit, "cm")

    def test_guesses_start_the_iteration(self):
        with zavrin.Model.load(GUESS8) as m:
            r = m.solve(guess={"x1": 1.2})
            self.assertTrue(r.success, r.message)
            self.assertEqual([round(r[f"x{k}"], 9) for k in range(1, 9)], [float(k) for k in range(1, 9)])
            self.assertEqual(r.provenance["x1"], "computed")
            self.assertEqual(r.provenance["c1"], "input")
            self.assertTrue(m.solve(robust=True).success)

    def test_a_result_keeps_its_own_values(self):
        with zavrin.Model.load(LOAN) as m:
            first = m.solve()
            m.set(rate=12)
            second = m.solve()
            self.assertAlmostEqual(first["payment"], PAYMENT_AT_6, places=9)
            self.assertGreater(second["payment"], first["payment"])


class FailedSolves(unittest.TestCase):
    def test_an_incomplete_solve_says_what_is_missing(self):
        with zavrin.Model.from_rules(["a + b = 10"]) as m:
            r = m.solve()
            self.assertFalse(r.success)
            self.assertFalse(r)
            self.assertEqual(r.outcome, "incomplete")
            self.assertIsNone(r["a"])
            self.assertEqual(r.provenance["a"], "unknown")
            self.assertIn("Still unknown: a, b.", r.explanation)
            self.assertEqual(m.report()["outcome"], "incomplete")

    def test_a_failed_rule_is_named(self):
        with zavrin.Model.from_rules(["x^2 = -1"]) as m:
            r = m.solve(guess={"x": 1})
            self.assertEqual(r.outcome, "failed")
            self.assertTrue(r.message.startswith("Rule 1 failed"), r.message)
            self.assertIn("  x^2 = -1", r.explanation)


class TwoModels(unittest.TestCase):
    def test_models_keep_their_own_values(self):
        loan = zavrin.Model.load(LOAN)
        area = zavrin.Model.from_rules(["area = width * height"])
        loan.set(rate=6)
        area.set(width=3, height=4)
        r_loan = loan.solve()
        r_area = area.solve()
        self.assertAlmostEqual(loan["payment"], PAYMENT_AT_6, places=9)
        self.assertEqual(area["area"], 12.0)
        self.assertEqual(loan.value("payment").provenance, "computed")
        loan.set(rate=12)
        self.assertEqual(area.solve()["area"], 12.0)
        self.assertGreater(loan.solve()["payment"], r_loan["payment"])
        self.assertEqual(r_area["area"], 12.0)
        self.assertEqual(r_loan.explanation[0][:6], "Solved")
        with self.assertRaises(zavrin.Error):
            area.set(rate=1)
        loan.close()
        area.close()
        with self.assertRaises(zavrin.Error):
            loan.solve()


class Reports(unittest.TestCase):
    def batch_report(self, rate):
        run = subprocess.run([PROGRAM, "--solve", LOAN, "--set", f"rate={rate}", "--format", "json"],
                             capture_output=True, text=True, check=True)
        return json.loads(run.stdout)

    def test_the_report_is_batch_modes_and_follows_the_inputs(self):
        with zavrin.Model.load(LOAN) as m:
            m.set(rate=6)
            m.solve()
            self.assertEqual(m.report(), self.batch_report(6))
            m.set(rate=7)
            self.assertEqual(m.report()["variables"][1]["value"], 7.0)

    def test_the_report_survives_a_swap(self):
        with zavrin.Model.load(LOAN) as m, zavrin.Model.from_rules(["y = 2 * x"]) as other:
            m.set(rate=6)
            m.solve()
            other.set(x=1)  # the loan leaves the engine, its rules' statuses with it
            self.assertEqual(m.report(), self.batch_report(6))


class Tables(unittest.TestCase):
    RATES = [3, 6, 9]

    def check_rows(self, rows):
        self.assertEqual([row["rate"] for row in rows], self.RATES)
        self.assertEqual([row["status"] for row in rows], ["OK"] * 3)
        self.assertAlmostEqual(rows[1]["payment"], PAYMENT_AT_6, places=9)
        self.assertLess(rows[0]["payment"], rows[2]["payment"])

    def test_without_pandas_a_list_of_dicts(self):
        saved = sys.modules.get("pandas")
        sys.modules["pandas"] = None  # import pandas now fails
        try:
            with zavrin.Model.load(LOAN) as m:
                rows = m.table({"rate": self.RATES}, columns=["payment"])
                self.assertEqual(list(rows[0]), ["rate", "payment", "status"])
                self.check_rows(rows)
                self.assertEqual(m["rate"], 6.0)  # the model as it was before the table
        finally:
            if saved is None:
                del sys.modules["pandas"]
            else:
                sys.modules["pandas"] = saved

    def test_a_dataframe_when_pandas_is_there(self):
        try:
            import pandas  # noqa: F401
        except ImportError:
            self.skipTest("pandas is not installed")
        with zavrin.Model.load(LOAN) as m:
            frame = m.table({"rate": self.RATES})
            self.assertEqual(list(frame.columns), ["rate", "principal", "years", "payment", "n", "i", "total",
                                                   "interest", "status"])
            self.check_rows(frame.to_dict("records"))

    def test_a_row_that_fails_does_not_stop_the_table(self):
        with zavrin.Model.from_rules(["y = sqrt(x)"]) as m:
            saved = sys.modules.get("pandas")
            sys.modules["pandas"] = None
            try:
                rows = m.table({"x": [4, -1, 9]})
            finally:
                if saved is None:
                    del sys.modules["pandas"]
                else:
                    sys.modules["pandas"] = saved
            self.assertEqual([row["y"] for row in rows], [2.0, None, 3.0])
            self.assertEqual(rows[0]["status"], "OK")
            self.assertTrue(rows[1]["status"].startswith("Rule 1 failed"), rows[1]["status"])

    def test_bad_cells_raise(self):
        with zavrin.Model.load(LOAN) as m:
            for cases in ({"nosuch": [1]}, {"rate": [1, "2 +"]}, {"rate": [1, 2], "years": [30]},
                          {"rate": [float("nan")]}):
                with self.subTest(cases=cases), self.assertRaises(zavrin.Error):
                    m.table(cases)


class Refusals(unittest.TestCase):
    def test_bad_values_raise_with_the_engines_text(self):
        with zavrin.Model.load(LOAN) as m:
            with self.assertRaises(zavrin.Error) as caught:
                m.set(rate="6 +")
            self.assertTrue(batch_error("--solve", LOAN, "--set", "rate=6 +").endswith(caught.exception.message),
                            caught.exception.message)
            with self.assertRaises(zavrin.Error) as caught:
                m.set(nosuch=1)
            self.assertEqual(str(caught.exception), "no variable named 'nosuch' on the variable sheet")
            with self.assertRaises(zavrin.Error):
                m.guess(rate="'red")
            with self.assertRaises(KeyError):
                m.solve()["nosuch"]

    def test_a_missing_file_raises_as_batch_mode_says(self):
        missing = os.path.join(tempfile.gettempdir(), "no-such-folder-for-zavrin", "MODEL.QV")
        with self.assertRaises(zavrin.Error) as caught:
            zavrin.Model.load(missing)
        self.assertEqual("zavrin: " + str(caught.exception), batch_error("--solve", missing))

    def test_a_rule_the_parser_refuses_raises(self):
        with self.assertRaises(zavrin.Error) as caught:
            zavrin.Model.from_rules(["y = = 2"])
        self.assertTrue(str(caught.exception).startswith("rule 1: "))


class Saving(unittest.TestCase):
    def test_a_model_saved_from_python_is_the_programs_own_file(self):
        with tempfile.TemporaryDirectory() as folder:
            unchanged = os.path.join(folder, "SAME.QV")
            with zavrin.Model.load(LOAN) as m:
                m.save(unchanged)
            with open(unchanged, "rb") as a, open(LOAN, "rb") as b:
                self.assertEqual(a.read(), b.read())
            saved = os.path.join(folder, "SAVED.QV")
            again = os.path.join(folder, "AGAIN.QV")
            with zavrin.Model.load(LOAN) as m:
                m.set(rate=7.5)
                m.solve()
                m.save(saved)
            subprocess.run([PROGRAM, "--solve", saved, "--save", again], check=True, capture_output=True)
            with open(saved, "rb") as a, open(again, "rb") as b:
                self.assertEqual(a.read(), b.read())
            with self.assertRaises(zavrin.Error):
                zavrin.Model.load(LOAN).save(os.path.join(folder, "no", "such", "X.QV"))


class Readme(unittest.TestCase):
    def test_the_readme_example_runs_as_written(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        section = readme[readme.index("## From Python and C"):]
        code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
        shown = re.search(r"```text\n(.*?)```", section, re.S).group(1)
        printed = io.StringIO()
        here = os.getcwd()
        os.chdir(os.path.join(SOURCE, "samples"))
        try:
            with contextlib.redirect_stdout(printed):
                exec(compile(code, "README.md", "exec"), {})
        finally:
            os.chdir(here)
        try:
            import pandas  # noqa: F401
        except ImportError:
            self.skipTest("the table is shown as pandas prints it")
        self.assertEqual(printed.getvalue(), shown)


class Documentation(unittest.TestCase):
    def test_help_describes_the_model(self):
        text = pydoc.render_doc(zavrin.Model, renderer=pydoc.plaintext)
        for word in ("load", "from_rules", "set", "solve", "table", "save", "display unit"):
            self.assertIn(word, text)
        self.assertTrue(zavrin.__version__.startswith("Zavrin-"))


if __name__ == "__main__":
    unittest.main()
