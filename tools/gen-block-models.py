#!/usr/bin/env python3
"""Model files for the solve by blocks, with answers computed here.

Each model is written as a model file (MODEL.QV) and its answer
(MODEL.answer.csv: name,value), computed by this script on its own: by
Newton's method with a tridiagonal elimination for the Broyden and Bratu
problems, and by construction for the mixed model (its constants are made
from chosen values, which are then checked to satisfy every equation).

  broyden N   Broyden's tridiagonal function, n equations,
              (3 - 2 x_i) x_i - x_(i-1) - 2 x_(i+1) + 1 = 0, start -1
              (each variable's First Guess)
  bratu N     the Bratu problem -u'' = exp(u) on (0, 1), u(0) = u(1) = 0,
              by central differences at N inner points, start 0
  mixed N     N equations: two thirds explicit (each computes one variable
              from earlier ones), the rest in coupled nonlinear loops of 2
              to 20 variables that need earlier values and feed later ones;
              no First Guess: the solve starts from 1
  failing N   a chain of N equations with one loop in the middle that has no
              real root: the solve by blocks stops there

Usage: gen-block-models.py KIND N OUTDIR [--seed S]
The peer script (peer_blocks.py) imports this file for the same equations.
Standard library only.
"""
import argparse
import math
import os
import random


class Model:
    def __init__(self, name):
        self.name = name
        self.names = []      # variable names in sheet order
        self.rules = []      # rule texts
        self.first = {}      # name -> First Guess
        self.answer = {}     # name -> value
        self.start = []      # start per variable (First Guess, else 1)
        self.residual = None # function of a list of values (names order) -> list


def tridiagonal_solve(a, b, c, d):
    """Solves the tridiagonal system with sub-diagonal a, diagonal b,
    super-diagonal c and right side d (Thomas algorithm)."""
    n = len(d)
    cp, dp = [0.0] * n, [0.0] * n
    cp[0], dp[0] = c[0] / b[0], d[0] / b[0]
    for i in range(1, n):
        m = b[i] - a[i] * cp[i - 1]
        cp[i] = c[i] / m if i < n - 1 else 0.0
        dp[i] = (d[i] - a[i] * dp[i - 1]) / m
    x = [0.0] * n
    x[-1] = dp[-1]
    for i in range(n - 2, -1, -1):
        x[i] = dp[i] - cp[i] * x[i + 1]
    return x


def newton_tridiagonal(f, jac, x):
    for _ in range(100):
        r = f(x)
        if max(abs(v) for v in r) < 1e-13:
            return x
        a, b, c = jac(x)
        s = tridiagonal_solve(a, b, c, [-v for v in r])
        x = [xi + si for xi, si in zip(x, s)]
    raise SystemExit("the generator's own Newton did not converge")


def broyden(n):
    m = Model("broyden%d" % n)
    m.names = ["x%d" % (i + 1) for i in range(n)]
    for i in range(n):
        t = "(3 - 2*x{0})*x{0}".format(i + 1)
        if i > 0:
            t += " - x%d" % i
        if i < n - 1:
            t += " - 2*x%d" % (i + 2)
        m.rules.append(t + " + 1 = 0")
        m.first[m.names[i]] = -1.0

    def f(x):
        return [(3 - 2 * x[i]) * x[i] - (x[i - 1] if i > 0 else 0) - 2 * (x[i + 1] if i < n - 1 else 0) + 1
                for i in range(n)]

    def jac(x):
        return [-1.0] * n, [3 - 4 * xi for xi in x], [-2.0] * n

    x = newton_tridiagonal(f, jac, [-1.0] * n)
    m.answer = dict(zip(m.names, x))
    m.start = [-1.0] * n
    m.residual = f
    return m


def bratu(n, lam=1.0):
    m = Model("bratu%d" % n)
    h = 1.0 / (n + 1)
    c = h * h * lam
    m.names = ["u%d" % (i + 1) for i in range(n)]
    for i in range(n):
        t = "2*u%d" % (i + 1)
        if i > 0:
            t += " - u%d" % i
        if i < n - 1:
            t += " - u%d" % (i + 2)
        m.rules.append(t + " = %r*EXP(u%d)" % (c, i + 1))
        m.first[m.names[i]] = 0.0

    def f(x):
        return [2 * x[i] - (x[i - 1] if i > 0 else 0) - (x[i + 1] if i < n - 1 else 0) - c * math.exp(x[i])
                for i in range(n)]

    def jac(x):
        return [-1.0] * n, [2 - c * math.exp(xi) for xi in x], [-1.0] * n

    x = newton_tridiagonal(f, jac, [0.0] * n)
    m.answer = dict(zip(m.names, x))
    m.start = [0.0] * n
    m.residual = f
    return m


def mixed(n, seed, failing=False):
    """Explicit equations and loops, in the order a user would write them."""
    rnd = random.Random(seed)
    m = Model(("failing%d" if failing else "mixed%d") % n)
    value = {}
    count = 0
    loop_at = n // 2 if failing else -1
    force = None      # the variable the next explicit equation must use
    answered = None   # with failing: the variables before the failing loop

    def new_name(prefix):
        name = "%s%d" % (prefix, len(m.names) + 1)
        m.names.append(name)
        return name

    def earlier():
        return rnd.choice(m.names) if m.names else None

    while count < n:
        left = n - count
        if count >= loop_at >= 0 and failing:
            # x*x + y*y + 1 = 0 with x = y: no real root. What follows needs it.
            answered = set(m.names)
            a, b = new_name("v"), new_name("v")
            m.rules.append("%s*%s + %s*%s + 1 = 0" % (a, a, b, b))
            m.rules.append("%s = %s" % (a, b))
            value[a] = value[b] = 0.0
            count += 2
            loop_at = -1
            force = a
            continue
        # A loop averages 11 equations: starting one with probability 1/23
        # puts a third of the equations in loops.
        if rnd.random() < 1.0 / 23.0 and left >= 2:
            # A loop of k variables: g_j + 0.1 g_(j+1)^2 + 0.05 g_(j-1) g_j + 0.01 e = c_j.
            k = min(left, rnd.randint(2, 20))
            if loop_at >= 0:
                k = min(k, max(2, loop_at - count))
            e = earlier()
            group = [new_name("v") for _ in range(k)]
            for g in group:
                value[g] = rnd.uniform(1.5, 2.5)
            for j, g in enumerate(group):
                nxt, prv = group[(j + 1) % k], group[(j - 1) % k]
                ev = value[e] if e else 0.0
                const = value[g] + 0.1 * value[nxt] ** 2 + 0.05 * value[prv] * value[g] + 0.01 * ev
                lhs = "%s + 0.1*%s^2 + 0.05*%s*%s" % (g, nxt, prv, g)
                if e:
                    lhs += " + 0.01*%s" % e
                m.rules.append("%s = %r" % (lhs, const))
            count += k
        else:
            a, b = force or earlier(), earlier()
            force = None
            x = new_name("v")
            va = value.get(a, 0.0) if a else 0.0
            vb = value.get(b, 0.0) if b else 0.0
            const = rnd.uniform(0.5, 1.5)
            value[x] = 0.5 * va + 0.25 * vb + const
            t = "%s = " % x
            t += ("0.5*%s + " % a) if a else ""
            t += ("0.25*%s + " % b) if b else ""
            m.rules.append(t + repr(const))
            count += 1
    m.answer = {k: v for k, v in value.items() if answered is None or k in answered}
    m.start = [1.0] * len(m.names)
    index = {name: i for i, name in enumerate(m.names)}

    def f(x):
        env = {name: x[i] for name, i in index.items()}
        out = []
        for rule in m.rules:
            lhs, rhs = rule.split(" = ")
            out.append(eval(lhs.replace("^", "**"), {}, env) - eval(rhs.replace("^", "**"), {}, env))
        return out

    m.residual = f
    if not failing:
        residuals = f([m.answer[name] for name in m.names])
        worst = max(abs(r) for r in residuals)
        if worst > 1e-9:
            raise SystemExit("the mixed model's constructed answer does not hold: %g" % worst)
    return m


def build(kind, n, seed=1):
    if kind == "broyden":
        return broyden(n)
    if kind == "bratu":
        return bratu(n)
    if kind == "mixed":
        return mixed(n, seed)
    if kind == "failing":
        return mixed(n, seed, failing=True)
    raise SystemExit("unknown model kind: " + kind)


def write(model, outdir):
    path = os.path.join(outdir, model.name.upper() + ".QV")
    lines = ["QV!2", "=v"]
    for i, name in enumerate(model.names):
        lines += ["#%d" % (i + 1), ":n", name]
        if name in model.first:
            lines += [":f", repr(model.first[name])]
    lines.append("=r")
    for i, rule in enumerate(model.rules):
        lines += ["#%d" % (i + 1), ":r", rule]
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(tmp, path)
    answer = os.path.join(outdir, model.name.upper() + ".answer.csv")
    with open(answer + ".tmp", "w") as f:
        f.write("name,value\n")
        for name in model.names:
            if name in model.answer:
                f.write("%s,%r\n" % (name, model.answer[name]))
    os.replace(answer + ".tmp", answer)
    return path


def main():
    p = argparse.ArgumentParser(description="Model files for the solve by blocks.")
    p.add_argument("kind", choices=["broyden", "bratu", "mixed", "failing"])
    p.add_argument("n", type=int)
    p.add_argument("outdir")
    p.add_argument("--seed", type=int, default=1)
    a = p.parse_args()
    print(write(build(a.kind, a.n, a.seed), a.outdir))


if __name__ == "__main__":
    main()
