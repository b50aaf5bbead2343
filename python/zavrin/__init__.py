"""Zavrin's equation solver for Python scripts and notebooks.

A model is a set of rules (equations such as ``payment = principal * i /
(1 - (1 + i)^(-n))``) over named variables. Give some variables values,
solve, and the engine works out the rest, forwards or backwards through
each rule, iterating from first guesses where it must.

    >>> import zavrin
    >>> m = zavrin.Model.from_rules(["area = width * height", "width = 3"])
    >>> m.set(area=12)
    >>> r = m.solve()
    >>> r.success, r["height"], r.provenance["height"]
    (True, 4.0, 'computed')

``Model.load`` reads a model file (.QV) made by the full-screen program or
by ``Model.save``. Values given as strings are typed as into the Input
column: numbers, expressions and symbolic values (``"'red"``), in the
variable's display unit. Bad input raises ``zavrin.Error`` with the engine's
message; a solve that fails does not raise: its result says why.

Several models may be open at once: the engine holds one at a time, and a
call on another model swaps it in (about the cost of saving and loading the
two models); calls on the same model cost nothing extra.
"""
from ._model import Error, Model, Result, Value, version

__all__ = ["Error", "Model", "Result", "Value", "version"]
__version__ = version()

for _class in (Error, Model, Result, Value):
    _class.__module__ = __name__
del _class
