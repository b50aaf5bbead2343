#!/usr/bin/env python3
"""Writes the large test models and the values their solutions must have.

  chain   a chain of RULES rules, each computing one new variable from the
          previous one: x0 is the input, xk = xk-1 * 1.0001 + 0.5
  units   RULES rules over INPUTS inputs with units: input ai is given in its
          own display unit Li (a unit-sheet row Li -> m, factor 1 + i/1000;
          the file's value, read before the units, is in metres),
          yj = ap + aq * cj in metres
  newton  GUESSES guesses g1.. with 3 * GUESSES rules: a running sum
          sk = sk-1 + gk, hk = gk^2 + 0.5 * gk+1, and the residual rules
          hk + 0.01 * sN * gk = bk, whose solution is gk = 1 + k / GUESSES
          (dense Jacobian: sN holds every guess)

Each model goes to OUT/NAME.QV with OUT/NAME.json beside it: the expected
values of every variable as batch mode shows them (in the display unit),
computed here in double precision as the model states them. Standard
library only.

Usage: gen-large-models.py [--scale F] OUT
  --scale F  multiplies the sizes (1 gives 10,000 / 2,000 over 1,000 / 100)
"""
import argparse
import json
import os


def write_model(path, variables, units, rules):
    """variables: (name, fields) with fields a list of (letter, text)."""
    lines = ["QV!2", "=v"]
    for row, (name, fields) in enumerate(variables, 1):
        lines += ["#%d" % row, ":n", name]
        for letter, text in fields:
            lines += [":" + letter, text]
    lines.append("=u")
    for row, (frm, to, factor) in enumerate(units, 1):
        lines += ["#%d" % row, ":f", frm, ":t", to, ":m", repr(factor)]
    lines.append("=r")
    for row, text in enumerate(rules, 1):
        lines += ["#%d" % row, ":r", text]
    with open(path, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


def chain(rules):
    values = {"x0": 1.0}
    variables = [("x0", [("v", "1"), ("s", "i")])]
    text = []
    for k in range(1, rules + 1):
        values["x%d" % k] = values["x%d" % (k - 1)] * 1.0001 + 0.5
        variables.append(("x%d" % k, []))
        text.append("x%d = x%d * 1.0001 + 0.5" % (k, k - 1))
    return variables, [], text, values


def units(rules, inputs):
    values = {}
    metres = {}
    variables = []
    unit_rows = []
    for i in range(1, inputs + 1):
        factor = 1 + i / 1000
        shown = 0.25 * i + 1
        unit_rows.append(("L%d" % i, "m", factor))
        values["a%d" % i] = shown / factor  # shown in Li
        metres["a%d" % i] = shown
        variables.append(("a%d" % i, [("v", repr(shown)), ("s", "i"), ("u", "m"), ("d", "L%d" % i)]))
    text = []
    for j in range(1, rules + 1):
        p = (j * 7) % inputs + 1
        q = (j * 13 + 5) % inputs + 1
        c = 0.5 + j / 4096
        values["y%d" % j] = metres["a%d" % p] + metres["a%d" % q] * c
        variables.append(("y%d" % j, [("u", "m"), ("d", "m")]))
        text.append("y%d = a%d + a%d * %r" % (j, p, q, c))
    return variables, unit_rows, text, values


def newton(guesses):
    n = guesses
    g = [1 + k / n for k in range(1, n + 1)]
    s = []
    for k in range(n):
        s.append(g[k] if k == 0 else s[-1] + g[k])
    h = [g[k] ** 2 + 0.5 * g[(k + 1) % n] for k in range(n)]
    b = [h[k] + 0.01 * s[-1] * g[k] for k in range(n)]
    values = {}
    variables = []
    for k in range(n):
        start = repr(round(g[k] * 1.1 + 0.05, 6))
        variables.append(("g%d" % (k + 1), [("v", start), ("s", "g"), ("f", start)]))
        values["g%d" % (k + 1)] = g[k]
    text = []
    for k in range(n):
        text.append("s1 = g1" if k == 0 else "s%d = s%d + g%d" % (k + 1, k, k + 1))
        values["s%d" % (k + 1)] = s[k]
        variables.append(("s%d" % (k + 1), []))
    for k in range(n):
        text.append("h%d = g%d^2 + 0.5 * g%d" % (k + 1, k + 1, (k + 1) % n + 1))
        values["h%d" % (k + 1)] = h[k]
        variables.append(("h%d" % (k + 1), []))
    for k in range(n):
        text.append("h%d + 0.01 * s%d * g%d = %r" % (k + 1, n, k + 1, b[k]))
    return variables, [], text, values


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("out")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    def size(n):
        return max(2, int(n * args.scale))

    models = {
        "chain": chain(size(10000)),
        "units": units(size(2000), size(1000)),
        "newton": newton(size(100)),
    }
    for name, (variables, unit_rows, rules, values) in models.items():
        write_model(os.path.join(args.out, name.upper() + ".QV"), variables, unit_rows, rules)
        with open(os.path.join(args.out, name.upper() + ".json"), "w") as out:
            json.dump(values, out, indent=0, sort_keys=True)


if __name__ == "__main__":
    main()
