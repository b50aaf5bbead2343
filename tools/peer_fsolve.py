#!/usr/bin/python3
"""Times scipy's fsolve on the 8-guess model of bench/engine_bench.cpp.

The equations are x_k^2 + x_{k+1} = c_k (indices cyclic, 8 of them), whose
solution is x_k = k + 1, started from x_k = k + 1.5 with a finite-difference
Jacobian, as the engine's iterative solver does. Run with Debian's python3
and python3-scipy: /usr/bin/python3 tools/peer_fsolve.py
"""
import timeit

import numpy as np
from scipy.optimize import fsolve

N = 8
C = np.array([(k + 1.0) ** 2 + ((k + 1) % N + 1.0) for k in range(N)])
START = np.array([k + 1.5 for k in range(N)])


def residuals(x):
    return x ** 2 + np.roll(x, -1) - C


def solve():
    return fsolve(residuals, START, xtol=1e-6)


x = solve()
assert np.allclose(x, np.arange(1, N + 1), atol=1e-6), x
runs = 2000
seconds = min(timeit.repeat(solve, number=runs, repeat=5)) / runs
print(f"fsolve, 8 unknowns: {seconds * 1e6:.1f} us per solve")
