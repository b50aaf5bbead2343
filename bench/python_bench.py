#!/usr/bin/python3
"""The Python module against scipy.optimize.root on the 8-guess model.

The equations are those of bench/GUESS8.QV: x_k^2 + x_{k+1} = c_k (indices
cyclic), solution x_k = k + 1, started from x_k = k + 1.5. Both sides start
every solve from that start: the model goes back to its values as loaded
(Model.table does the same between rows). Printed, in one run:
  - one solve: m.solve() (a Result with every value), the bare library
    calls under it, and scipy.optimize.root (hybr, xtol 1e-6, as fsolve);
    their difference is the module's own cost per call;
  - the cost of a call that swaps another model into the engine;
  - a table of 10,000 cases (c1 varied): m.table into a DataFrame (or a list
    of dicts without pandas) against a Python loop over scipy's root.
Run with Debian's python3, python3-scipy and python3-pandas, from the build:
  ZAVRIN_LIBRARY=build-test/libzavrin.so.1 PYTHONPATH=python \\
      /usr/bin/python3 bench/python_bench.py
"""
import os
import time
import timeit

import zavrin
from zavrin._library import lib

try:
    import numpy as np
    from scipy.optimize import root
except ImportError:
    np = root = None

N = 8
ROWS = 10_000
MODEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "GUESS8.QV")


def per_call(function, runs=2000):
    return min(timeit.repeat(function, number=runs, repeat=5)) / runs


def zavrin_one(m):
    handle = m._handle
    lib.zavrin_mark(handle)

    def module():
        lib.zavrin_restore(handle)
        return m.solve()

    def bare():
        lib.zavrin_restore(handle)
        return lib.zavrin_solve(handle)

    r = module()
    assert r.success and abs(r["x8"] - 8) < 1e-6, r
    restore = per_call(lambda: lib.zavrin_restore(handle))
    # Measured in turns, the best of each: the machine's load comes and goes.
    times = [(per_call(module, 1000), per_call(bare, 1000)) for _ in range(5)]
    return min(t[0] for t in times) - restore, min(t[1] for t in times) - restore


def scipy_setup():
    c = np.array([(k + 1.0) ** 2 + ((k + 1) % N + 1.0) for k in range(N)])
    start = np.array([k + 1.5 for k in range(N)])

    def residuals(x, c):
        return x ** 2 + np.roll(x, -1) - c

    def solve(c=c):
        return root(residuals, start, args=(c,), method="hybr", options={"xtol": 1e-6})

    assert np.allclose(solve().x, np.arange(1, N + 1), atol=1e-6)
    return c, solve


def main():
    print(f"load average: {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
    m = zavrin.Model.load(MODEL)
    module, bare = zavrin_one(m)
    print(f"zavrin m.solve(), 8 guesses:      {module * 1e6:7.1f} us per solve")
    print(f"  bare library calls:             {bare * 1e6:7.1f} us; the module adds {(module - bare) * 1e6:.1f} us")
    c1 = [3.0 + 0.5 * (i % 100) / 100 for i in range(ROWS)]
    lib.zavrin_restore(m._handle)  # the table starts from the model as loaded
    m.table({"c1": c1[:10]})  # imports pandas, as a notebook has already done
    start = time.perf_counter()
    table = m.table({"c1": c1}, columns=[f"x{k + 1}" for k in range(N)])
    seconds = time.perf_counter() - start
    kind = type(table).__name__
    failed = sum(1 for s in (table["status"] if kind == "DataFrame" else [r["status"] for r in table]) if s != "OK")
    print(f"zavrin m.table, {ROWS} rows ({kind}): {seconds:.3f} s, {failed} rows failed")
    other = zavrin.Model.load(MODEL)
    same = per_call(lambda: m.set(c8=65), runs=200)
    swapped = per_call(lambda: (m.set(c8=65), other.set(c8=65)), runs=200) / 2
    print(f"a call on the resident model:     {same * 1e6:7.1f} us; one that swaps the other in: {swapped * 1e6:.1f} us")
    if root is None:
        print("scipy: not installed (apt-get install python3-scipy)")
        return
    c, solve = scipy_setup()
    peer = per_call(solve)
    print(f"scipy.optimize.root, 8 unknowns:  {peer * 1e6:7.1f} us per solve ({peer / module:.1f}x zavrin)")
    rows = []
    start = time.perf_counter()
    for value in c1:
        case = c.copy()
        case[0] = value
        result = solve(case)
        rows.append(list(result.x) + ["OK" if result.success else result.message])
    seconds_peer = time.perf_counter() - start
    print(f"scipy root loop, {ROWS} rows:      {seconds_peer:.3f} s ({seconds_peer / seconds:.1f}x zavrin)")


if __name__ == "__main__":
    main()
