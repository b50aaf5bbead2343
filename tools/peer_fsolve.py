#!/usr/bin/python3
"""Times scipy's fsolve on the 8-guess model of bench/engine_bench.cpp.

The equations are x_k^2 + x_{k+1} = c_k (indices cyclic, 8 of them), whose
solution is x_k = k + 1, started from x_k = k + 1.5 with a finite-difference
Jacobian, as the engine's iterative solver does. Run with Debian's python3
and python3-scipy: /usr/bin/python3 tools/peer_fsolve.py

With --rows FILE.csv (a header c1,...,c8 and one case per row, as
`zavrin --table` reads it) it solves every row in a loop from the same
start, writes x1..x8 and a status per row to --output (or stdout) and
prints the loop's time on stderr: the peer of a table of cases.
"""
import argparse
import csv
import sys
import time
import timeit

import numpy as np
from scipy.optimize import fsolve

N = 8
C = np.array([(k + 1.0) ** 2 + ((k + 1) % N + 1.0) for k in range(N)])
START = np.array([k + 1.5 for k in range(N)])


def residuals(x, c):
    return x ** 2 + np.roll(x, -1) - c


def solve(c=C):
    return fsolve(residuals, START, args=(c,), xtol=1e-6, full_output=True)


def one_model():
    x = solve()[0]
    assert np.allclose(x, np.arange(1, N + 1), atol=1e-6), x
    runs = 2000
    seconds = min(timeit.repeat(solve, number=runs, repeat=5)) / runs
    print(f"fsolve, 8 unknowns: {seconds * 1e6:.1f} us per solve")


def table(rows_path, output_path):
    with open(rows_path, newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        columns = [header.index(f"c{k + 1}") for k in range(N)]
        rows = [[float(r[i]) for i in columns] for r in reader]
    out = open(output_path, "w", newline="") if output_path else sys.stdout
    writer = csv.writer(out)
    writer.writerow(header + [f"x{k + 1}" for k in range(N)] + ["status"])
    start = time.perf_counter()
    for r in rows:
        x, _, ok, message = solve(np.array(r))
        writer.writerow(r + [repr(v) for v in x] + ["OK" if ok == 1 else message])
    seconds = time.perf_counter() - start
    if out is not sys.stdout:
        out.close()
    print(f"fsolve loop, {len(rows)} rows: {seconds:.3f} s", file=sys.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows")
    parser.add_argument("--output")
    args = parser.parse_args()
    if args.rows:
        table(args.rows, args.output)
    else:
        one_model()
