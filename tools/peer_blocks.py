#!/usr/bin/python3
"""scipy.optimize.root (hybr and krylov) on the models of gen-block-models.py.

The same equations from the same start as the model files the generator
writes (Broyden's tridiagonal function from -1, the Bratu problem from 0),
with the residuals written as numpy array expressions. Each method is timed
(best of a few runs, wall clock, the solve alone) and checked against the
generator's own answer. Prints one line per model and method:
  model method ms solved largest-difference evaluations
Run with Debian's python3 and python3-scipy:
/usr/bin/python3 tools/peer_blocks.py broyden:1000 bratu:1000 broyden:10000
"""
import importlib.util
import os
import sys
import time
import warnings

import numpy as np
from scipy.optimize import root

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("gen_block_models", os.path.join(HERE, "gen-block-models.py"))
gen = importlib.util.module_from_spec(spec)
spec.loader.exec_module(gen)


def broyden(x):
    f = (3 - 2 * x) * x + 1
    f[1:] -= x[:-1]
    f[:-1] -= 2 * x[1:]
    return f


def bratu_of(n):
    c = (1.0 / (n + 1)) ** 2

    def bratu(x):
        f = 2 * x - c * np.exp(x)
        f[1:] -= x[:-1]
        f[:-1] -= x[1:]
        return f
    return bratu


def run(kind, n, method, repeats):
    model = gen.build(kind, n)
    want = np.array([model.answer[name] for name in model.names])
    f = broyden if kind == "broyden" else bratu_of(n)
    x0 = np.array(model.start)
    best = None
    for _ in range(repeats):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            t = time.perf_counter()
            r = root(f, x0, method=method)
            elapsed = time.perf_counter() - t
        best = elapsed if best is None else min(best, elapsed)
    difference = float(np.max(np.abs(r.x - want) / np.maximum(1.0, np.abs(want))))
    solved = difference <= 1e-6 and float(np.max(np.abs(f(r.x)))) <= 1e-6
    evaluations = r.get("nfev", r.get("nit", 0))
    print("%s%d %s %.1f %s %.2g %s" % (kind, n, method, best * 1000, "yes" if solved else "no", difference, evaluations))


def main():
    for arg in sys.argv[1:] or ["broyden:1000", "bratu:1000"]:
        kind, n = arg.split(":")
        n = int(n)
        for method in ("hybr", "krylov"):
            if method == "hybr" and n > 2000:
                continue  # a dense n x n Jacobian: minutes at 10,000
            run(kind, n, method, 1 if method == "hybr" else 3)
    sys.stdout.flush()


if __name__ == "__main__":
    main()
