#!/usr/bin/python3
"""scipy's fsolve on the test problems of bench/mgh_problems.cpp.

The same Moré-Garbow-Hillstrom systems, in the same order, each from its
standard start and from ten times it. A run counts as solved when every
residual at the point fsolve returns is within 1e-6 of zero (the tolerance
the engine's convergence test uses); "yes*" marks a root that fsolve itself
did not report as converged (it stopped for lack of progress). Printed per run: solved or
not, and the number of function evaluations fsolve needed (its
finite-difference Jacobians included). Wood's function has more equations than unknowns, which fsolve does
not take. Run with Debian's python3 and python3-scipy:
/usr/bin/python3 tools/peer_mgh.py
"""
import math
import warnings

import numpy as np
from scipy.optimize import fsolve


def rosenbrock(x):
    return [10 * (x[1] - x[0] ** 2), 1 - x[0]]


def freudenstein_roth(x):
    return [-13 + x[0] + ((5 - x[1]) * x[1] - 2) * x[1],
            -29 + x[0] + ((x[1] + 1) * x[1] - 14) * x[1]]


def powell_badly_scaled(x):
    return [1e4 * x[0] * x[1] - 1, math.exp(-x[0]) + math.exp(-x[1]) - 1.0001]


def helical_valley(x):
    if x[0] > 0:
        t = math.atan(x[1] / x[0]) / (2 * math.pi)
    elif x[0] < 0:
        t = math.atan(x[1] / x[0]) / (2 * math.pi) + 0.5
    else:
        t = 0.25 if x[1] >= 0 else -0.25
    return [10 * (x[2] - 10 * t), 10 * (math.hypot(x[0], x[1]) - 1), x[2]]


def powell_singular(x):
    f = []
    for k in range(0, len(x), 4):
        a, b, c, d = x[k:k + 4]
        f += [a + 10 * b, math.sqrt(5) * (c - d), (b - 2 * c) ** 2, math.sqrt(10) * (a - d) ** 2]
    return f


def brown_almost_linear(x):
    n = len(x)
    s = sum(x)
    return [x[i] + s - (n + 1) for i in range(n - 1)] + [np.prod(x) - 1]


def discrete_boundary(x):
    n = len(x)
    h = 1 / (n + 1)
    f = []
    for i in range(n):
        t = (i + 1) * h
        left = x[i - 1] if i > 0 else 0
        right = x[i + 1] if i < n - 1 else 0
        f.append(2 * x[i] - left - right + h * h * (x[i] + t + 1) ** 3 / 2)
    return f


def discrete_integral(x):
    n = len(x)
    h = 1 / (n + 1)
    t = [(j + 1) * h for j in range(n)]
    c = [(x[j] + t[j] + 1) ** 3 for j in range(n)]
    f = []
    for i in range(n):
        left = sum(t[j] * c[j] for j in range(i + 1))
        right = sum((1 - t[j]) * c[j] for j in range(i + 1, n))
        f.append(x[i] + h * ((1 - t[i]) * left + t[i] * right) / 2)
    return f


def trigonometric(x):
    n = len(x)
    s = sum(math.cos(v) for v in x)
    return [n - s + (i + 1) * (1 - math.cos(x[i])) - math.sin(x[i]) for i in range(n)]


def broyden_tridiagonal(x):
    n = len(x)
    f = []
    for i in range(n):
        left = x[i - 1] if i > 0 else 0
        right = x[i + 1] if i < n - 1 else 0
        f.append((3 - 2 * x[i]) * x[i] - left - 2 * right + 1)
    return f


def broyden_banded(x):
    n = len(x)
    f = []
    for i in range(n):
        s = sum(x[j] * (1 + x[j]) for j in range(max(0, i - 5), min(n, i + 2)) if j != i)
        f.append(x[i] * (2 + 5 * x[i] ** 2) + 1 - s)
    return f


def chebyquad(x):
    n = len(x)
    y = 2 * np.asarray(x) - 1
    f = []
    for i in range(1, n + 1):
        mean = np.polynomial.chebyshev.Chebyshev.basis(i)(y).sum() / n
        f.append(mean - (0 if i % 2 else -1 / (i * i - 1)))
    return f


PROBLEMS = [
    ("Rosenbrock", rosenbrock, [-1.2, 1]),
    ("Freudenstein-Roth", freudenstein_roth, [0.5, -2]),
    ("Powell badly scaled", powell_badly_scaled, [0, 1]),
    ("Helical valley", helical_valley, [-1, 0, 0]),
    ("Powell singular", powell_singular, [3, -1, 0, 1]),
    ("Wood (6 eq.)", None, [-3, -1, -3, -1]),
    ("Brown almost-linear n=5", brown_almost_linear, [0.5] * 5),
    ("Brown almost-linear n=10", brown_almost_linear, [0.5] * 10),
    ("Discrete boundary value n=10", discrete_boundary, [(i / 11) * (i / 11 - 1) for i in range(1, 11)]),
    ("Discrete integral eq. n=5", discrete_integral, [(i / 6) * (i / 6 - 1) for i in range(1, 6)]),
    ("Trigonometric n=5", trigonometric, [1 / 5] * 5),
    ("Trigonometric n=10", trigonometric, [1 / 10] * 10),
    ("Broyden tridiagonal n=10", broyden_tridiagonal, [-1] * 10),
    ("Broyden banded n=10", broyden_banded, [-1] * 10),
    ("Chebyquad n=4", chebyquad, [j / 5 for j in range(1, 5)]),
    ("Chebyquad n=5", chebyquad, [j / 6 for j in range(1, 6)]),
    ("Ext. Powell singular n=8", powell_singular, [3, -1, 0, 1] * 2),
]


def run(f, start):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            x, info, ier, _ = fsolve(f, np.array(start, dtype=float), full_output=True)
        except (OverflowError, ValueError, ZeroDivisionError):
            return "error"
    residual = np.max(np.abs(f(x)))
    verdict = "no" if residual > 1e-6 else "yes" if ier == 1 else "yes*"
    return f"{verdict:4} {info['nfev']:4d}"


def main():
    print(f"{'problem':30} {'start':>5}  fsolve nfev")
    solved = runs = 0
    for name, f, start in PROBLEMS:
        for scale in (1, 10):
            cell = "n/a (not square)" if f is None else run(f, [scale * v for v in start])
            if f is not None:
                runs += 1
                solved += cell.startswith("yes")
            print(f"{name:30} {'x0' if scale == 1 else '10x0':>5}  {cell}")
    print(f"solved of {runs}: fsolve {solved}")


main()
