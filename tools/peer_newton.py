#!/usr/bin/python3
"""scipy's fsolve on the dense Newton model of tools/gen-large-models.py.

Reads the model file (NEWTON.QV) it wrote: the first guesses of g1..gN and
the rules, in order. The rules that define s and h are evaluated in sheet
order from the guesses (as zavrin's direct solver computes them), the
others are residuals (left side minus right side), and fsolve moves the
guesses with a finite-difference Jacobian, as zavrin's iteration does.
Prints the solve time (median of RUNS, in process) and checks the solution
against the generator's NEWTON.json. With --once it solves once and exits
(for timing the whole process). Run with Debian's python3 and
python3-scipy: /usr/bin/python3 tools/peer_newton.py NEWTON.QV
"""
import argparse
import json
import os
import re
import statistics
import time

import numpy as np
from scipy.optimize import fsolve


def read_model(path):
    lines = open(path, encoding="ascii").read().splitlines()
    guesses, rules, section = {}, [], None
    for i, line in enumerate(lines):
        if line.startswith("="):
            section = line[1]
        elif section == "v" and line == ":n":
            name = lines[i + 1]
        elif section == "v" and line == ":f":
            guesses[name] = float(lines[i + 1])
        elif section == "r" and line == ":r":
            rules.append(lines[i + 1].replace("^", "**"))
    return guesses, rules


def build(guesses, rules):
    names = sorted(guesses, key=lambda n: int(n[1:]))
    defining = [r for r in rules if re.match(r"^[sh]\d+ = ", r)]
    residual = [r for r in rules if r not in defining]
    body = ["def f(x):"] + ["    %s = x[%d]" % (n, i) for i, n in enumerate(names)]
    body += ["    " + r for r in defining]
    body += ["    return np.array(["] + ["        (%s) - (%s)," % tuple(r.split(" = ")) for r in residual] + ["    ])"]
    scope = {"np": np}
    exec("\n".join(body), scope)
    return names, scope["f"], np.array([guesses[n] for n in names])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("model")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--once", action="store_true")
    args = parser.parse_args()
    names, f, start = build(*read_model(args.model))
    if args.once:
        fsolve(f, start, xtol=1e-10)
        return
    times = []
    for _ in range(args.runs):
        t = time.perf_counter()
        x, info, status, message = fsolve(f, start, xtol=1e-10, full_output=True)
        times.append(time.perf_counter() - t)
    expected = json.load(open(os.path.splitext(args.model)[0] + ".json"))
    error = max(abs(x[i] - expected[n]) for i, n in enumerate(names))
    print("scipy fsolve, %d guesses: %.1f ms (median of %d), %d evaluations, status %d, max error %.1e"
          % (len(names), 1000 * statistics.median(times), args.runs, info["nfev"], status, error))


if __name__ == "__main__":
    main()
