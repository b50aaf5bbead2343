"""The Model, Result and Error classes over the C library (see __init__)."""
import ctypes
import json
import math
import numbers
from collections import namedtuple

from . import _library
from ._library import lib

_PROVENANCE = _library.PROVENANCE


class Error(Exception):
    """Bad input refused by the engine: a value, a guess, a name, a rule, a file.

    ``message`` is the engine's own text; ``status`` the library's code.
    """

    def __init__(self, message, status=_library.BAD_INPUT):
        super().__init__(message)
        self.message = message
        self.status = status


Value = namedtuple("Value", "value unit provenance")
Value.__doc__ = """One variable: its value (a float, the name of a symbolic value as a str,
or None when it has none) in its display unit, the unit's name ("" when
none) and where the value came from: "input", "guess", "computed" or
"unknown"."""


def version():
    """The engine's version text."""
    return lib.zavrin_version().decode()


def _check(status):
    if status not in (_library.OK, _library.UNSOLVED):
        raise Error(lib.zavrin_last_error().decode("utf-8", "replace"), status)
    return status


def _entry_text(value):
    """A Python value as the text typed into a field."""
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise Error(f"{value!r} is not a number")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        number = float(value)
        if not math.isfinite(number):
            raise Error(f"{number!r} is not a finite number")
        return repr(number)
    raise Error(f"{value!r} is neither a number nor a text")


class Result:
    """What one solve left: ``success``, ``outcome``, ``message``,
    ``r[name]`` (a variable's value), ``provenance[name]``, ``values``
    (a dict), ``explanation`` (its lines) and ``report()`` (the JSON report).

    A Result keeps the numbers of its own solve; later changes to the model
    do not alter it. A variable without a numeric value (unknown, or a
    symbolic value such as 'red) reads as None here: ``Model.value`` gives a
    symbolic value's name.
    """

    __slots__ = ("success", "outcome", "message", "_names", "_index", "_numbers", "_provenance", "_lines",
                 "_model")

    def __init__(self, model, status):
        outcome = ctypes.c_char_p()
        message = ctypes.c_char_p()
        _check(lib.zavrin_solve_message(model._handle, ctypes.byref(outcome), ctypes.byref(message)))
        self.success = status == _library.OK
        self.outcome = outcome.value.decode()
        self.message = message.value.decode("utf-8", "replace")
        self._names = model._names
        self._index = model._index
        self._numbers, self._provenance = model._read_all()
        self._lines = model._explanation_lines()
        self._model = model

    def __getitem__(self, name):
        try:
            i = self._index[name]
        except KeyError:
            raise KeyError(name) from None
        number = self._numbers[i]
        return None if math.isnan(number) else number

    def __contains__(self, name):
        return name in self._index

    @property
    def values(self):
        """Every variable's value, by name (None when it has none)."""
        return {name: self[name] for name in self._names}

    @property
    def provenance(self):
        """Where each value came from: "input", "guess", "computed" or "unknown"."""
        return {name: _PROVENANCE[p] for name, p in zip(self._names, self._provenance)}

    @property
    def explanation(self):
        """The explanation of this solve, line by line."""
        return list(self._lines)

    def report(self):
        """The model as it stands now (after this solve, if it was the last), as the batch JSON report:
        a dict with "outcome", "explanation", "variables" and "rules"."""
        return self._model.report()

    def __bool__(self):
        return self.success

    def __repr__(self):
        return f"<zavrin.Result {self.outcome}: {self.message!r}>"


class Model:
    """A Zavrin model: rules, variables and units, in the engine.

    Make one with ``Model.load(path)``, ``Model.from_rules([...])`` or
    ``Model.from_text(text)``. ``set`` gives inputs, ``guess`` first guesses,
    ``solve`` solves, ``m[name]`` reads a value, ``m.value(name)`` its unit and
    provenance too, ``table`` solves many cases, ``save`` writes a model file.
    Use it as a context manager, or call ``close``, to free it early.
    """

    def __init__(self, _handle):
        """Made by load, from_rules or from_text, not called directly."""
        self._handle = _handle
        self._robust = False
        names = []
        count = ctypes.c_int()
        _check(lib.zavrin_variable_count(_handle, ctypes.byref(count)))
        text = ctypes.c_char_p()
        for i in range(count.value):
            _check(lib.zavrin_variable_name(_handle, i, ctypes.byref(text)))
            names.append(text.value.decode("utf-8", "replace"))
        self._names = tuple(names)
        self._index = {name: i for i, name in enumerate(names)}
        self._numbers = (ctypes.c_double * len(names))()
        self._provenances = (ctypes.c_int * len(names))()
        self.warning = lib.zavrin_load_warning(_handle).decode("utf-8", "replace")
        """The load's warning, "" when none (rules that did not parse)."""

    @staticmethod
    def _open(opener, *arguments):
        handle = ctypes.c_void_p()
        _check(opener(*arguments, ctypes.byref(handle)))
        return Model(handle)

    @classmethod
    def load(cls, path):
        """Reads a model file (".QV" is tried first when the name has none).
        Raises Error with the engine's message when it cannot."""
        return cls._open(lib.zavrin_open_file, str(path).encode())

    @classmethod
    def from_text(cls, text):
        """A model from the text of a model file."""
        return cls._open(lib.zavrin_open_text, text.encode())

    @classmethod
    def from_rules(cls, rules):
        """A model of these rules, each typed as into the rule sheet; the
        variables they name are listed in order. Raises Error for a rule
        the parser refuses."""
        texts = [r.encode() for r in rules]
        array = (ctypes.c_char_p * len(texts))(*texts)
        return cls._open(lib.zavrin_open_rules, array, len(texts))

    def close(self):
        """Frees the model in the engine; the Model is unusable afterwards."""
        if self._handle:
            lib.zavrin_free(self._handle)
            self._handle = None

    def __del__(self):
        try:
            self.close()
        except Exception:  # the interpreter is shutting down
            pass

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def _live(self):
        if not self._handle:
            raise Error("the model is closed", _library.BAD_ARGUMENT)
        return self._handle

    @property
    def variables(self):
        """The variables' names, in the variable sheet's order."""
        return list(self._names)

    def set(self, values=None, **more):
        """Types each value into the variable's Input column. A value is a
        number or a text (an expression, a symbolic value such as "'red", or
        "" to blank the input), in the variable's display unit. Raises Error
        with the engine's message for a value or name it refuses."""
        self._enter(lib.zavrin_set, values, more)

    def guess(self, values=None, **more):
        """Gives each variable a first guess (a number in its display unit)
        and makes it a guess the iteration starts from."""
        self._enter(lib.zavrin_guess, values, more)

    def _enter(self, function, values, more):
        handle = self._live()
        items = list((values or {}).items()) + list(more.items())
        for name, value in items:
            _check(function(handle, str(name).encode(), _entry_text(value).encode()))

    def solve(self, guess=None, robust=False):
        """Solves, after giving the first guesses in ``guess`` (a dict). With
        ``robust`` the iteration is the robust one (a trust region, up to 400
        steps) instead of plain Newton steps. Returns a Result; a solve that
        fails does not raise."""
        handle = self._live()
        if guess:
            self.guess(guess)
        if robust != self._robust:
            _check(lib.zavrin_use_robust(handle, 1 if robust else 0))
            self._robust = robust
        status = _check(lib.zavrin_solve(handle))
        return Result(self, status)

    def _read_all(self):
        _check(lib.zavrin_get_all(self._handle, self._numbers, self._provenances, len(self._names)))
        return self._numbers[:], self._provenances[:]

    def _explanation_lines(self):
        text = ctypes.c_char_p()
        _check(lib.zavrin_explanation_text(self._live(), ctypes.byref(text)))
        return text.value.decode("utf-8", "replace").split("\n") if text.value else []

    def value(self, name):
        """The variable's Value (value, unit, provenance) as the model stands."""
        known, number = ctypes.c_int(), ctypes.c_double()
        symbol, unit, provenance = ctypes.c_char_p(), ctypes.c_char_p(), ctypes.c_int()
        _check(lib.zavrin_get(self._live(), str(name).encode(), ctypes.byref(known), ctypes.byref(number),
                              ctypes.byref(symbol), ctypes.byref(unit), ctypes.byref(provenance)))
        if not known.value:
            value = None
        elif symbol.value:
            value = symbol.value.decode("utf-8", "replace")
        else:
            value = number.value
        return Value(value, unit.value.decode("utf-8", "replace"), _PROVENANCE[provenance.value])

    def __getitem__(self, name):
        """m[name]: the variable's value as the model stands (see value)."""
        return self.value(name).value

    def __setitem__(self, name, value):
        """m[name] = value: the same as m.set(name=value)."""
        self.set({name: value})

    def report(self):
        """The last solve and the model as it stands, as the batch JSON
        report: a dict with "outcome", "explanation", "variables", "rules"."""
        text = ctypes.c_char_p()
        _check(lib.zavrin_explanation_json(self._live(), ctypes.byref(text)))
        return json.loads(text.value.decode("utf-8", "replace"))

    def save(self, path):
        """Writes the whole model to the file, replacing it only with a
        complete one. Raises Error when it cannot be written."""
        _check(lib.zavrin_save(self._live(), str(path).encode()))

    def table(self, cases, columns=None, robust=False):
        """Solves one case per row and returns the results.

        ``cases`` maps variable names to sequences of equal length (lists,
        numpy arrays, pandas Series); each row types its values into those
        variables and solves, starting from the model as it is now, which
        is left as it was afterwards. The result has the input columns, the
        ``columns`` asked for (by default every other variable) and
        "status": "OK" or why the row's solve failed, which never stops the
        table. A pandas DataFrame when pandas can be imported, else a list
        of dicts. Raises Error for a name or value the model refuses."""
        handle = self._live()
        names = list(cases)
        for name in names:
            if name not in self._index:
                raise Error(f"no variable named '{name}' on the variable sheet")
        data = [list(cases[name]) for name in names]
        rows = len(data[0]) if data else 0
        if any(len(d) != rows for d in data):
            raise Error("the columns of cases differ in length")
        wanted = [n for n in self._names if n not in cases] if columns is None else list(columns)
        for name in wanted:
            if name not in self._index:
                raise Error(f"no variable named '{name}' on the variable sheet")
        texts = [[_entry_text(v).encode() for v in d] for d in data]
        encoded = [n.encode() for n in names]
        picks = [self._index[n] for n in wanted]
        out = {n: [] for n in names + wanted + ["status"]}
        solve, restore, setter, read = lib.zavrin_solve, lib.zavrin_restore, lib.zavrin_set, lib.zavrin_get_all
        numbers, provenances, count = self._numbers, self._provenances, len(self._names)
        _check(lib.zavrin_mark(handle))
        _check(lib.zavrin_use_robust(handle, 1 if robust else 0))
        self._robust = bool(robust)
        try:
            for row in range(rows):
                _check(restore(handle))
                for name, column in zip(encoded, texts):
                    _check(setter(handle, name, column[row]))
                status = _check(solve(handle))
                read(handle, numbers, provenances, count)
                for name, column in zip(names, data):
                    out[name].append(column[row])
                for name, i in zip(wanted, picks):
                    x = numbers[i]
                    out[name].append(None if x != x else x)
                out["status"].append("OK" if status == _library.OK else self._row_message())
        finally:
            _check(restore(handle))
        try:
            import pandas
        except ImportError:
            keys = list(out)
            return [{k: out[k][row] for k in keys} for row in range(rows)]
        return pandas.DataFrame(out)

    def _row_message(self):
        message = ctypes.c_char_p()
        _check(lib.zavrin_solve_message(self._handle, None, ctypes.byref(message)))
        return message.value.decode("utf-8", "replace")

    def __repr__(self):
        state = "closed" if not self._handle else f"{len(self._names)} variables"
        return f"<zavrin.Model {state}>"
