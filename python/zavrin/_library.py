"""Finding and declaring the C library libzavrin (see zavrin.h).

The library is looked for, in order: at the path in the environment
variable ZAVRIN_LIBRARY (tests in a build tree use it); beside this module
where an installation put it (the relative path is written at build time
into _paths.py); and by its soname through the system's loader.
"""
import ctypes
import os

try:
    from . import _paths
except ImportError:  # the source tree, run with ZAVRIN_LIBRARY
    _paths = None

SONAME = "libzavrin.so.1"

OK, UNSOLVED, BAD_INPUT, FILE_ERROR, NO_MEMORY, BAD_ARGUMENT = range(6)
PROVENANCE = ("unknown", "input", "guess", "computed")


def _candidates():
    override = os.environ.get("ZAVRIN_LIBRARY")
    if override:
        yield override
        return
    if _paths is not None:
        here = os.path.dirname(os.path.abspath(__file__))
        installed = os.path.normpath(os.path.join(here, _paths.LIBRARY_DIR, SONAME))
        if os.path.exists(installed):
            yield installed
    yield SONAME


def _load():
    errors = []
    for path in _candidates():
        try:
            return ctypes.CDLL(path)
        except OSError as e:
            errors.append(str(e))
    raise ImportError("cannot load the Zavrin library: " + "; ".join(errors))


_c = ctypes
_model_p = _c.c_void_p
_text = _c.c_char_p
_out_text = _c.POINTER(_c.c_char_p)
_out_int = _c.POINTER(_c.c_int)

_SIGNATURES = {
    "zavrin_last_error": (_text, []),
    "zavrin_version": (_text, []),
    "zavrin_open_file": (_c.c_int, [_text, _c.POINTER(_model_p)]),
    "zavrin_open_text": (_c.c_int, [_text, _c.POINTER(_model_p)]),
    "zavrin_open_rules": (_c.c_int, [_c.POINTER(_text), _c.c_int, _c.POINTER(_model_p)]),
    "zavrin_free": (None, [_model_p]),
    "zavrin_load_warning": (_text, [_model_p]),
    "zavrin_variable_count": (_c.c_int, [_model_p, _out_int]),
    "zavrin_variable_name": (_c.c_int, [_model_p, _c.c_int, _out_text]),
    "zavrin_set": (_c.c_int, [_model_p, _text, _text]),
    "zavrin_guess": (_c.c_int, [_model_p, _text, _text]),
    "zavrin_use_robust": (_c.c_int, [_model_p, _c.c_int]),
    "zavrin_solve": (_c.c_int, [_model_p]),
    "zavrin_solve_message": (_c.c_int, [_model_p, _out_text, _out_text]),
    "zavrin_explanation_text": (_c.c_int, [_model_p, _out_text]),
    "zavrin_explanation_json": (_c.c_int, [_model_p, _out_text]),
    "zavrin_get": (_c.c_int, [_model_p, _text, _out_int, _c.POINTER(_c.c_double), _out_text, _out_text,
                              _out_int]),
    "zavrin_get_all": (_c.c_int, [_model_p, _c.POINTER(_c.c_double), _out_int, _c.c_int]),
    "zavrin_mark": (_c.c_int, [_model_p]),
    "zavrin_restore": (_c.c_int, [_model_p]),
    "zavrin_save": (_c.c_int, [_model_p, _text]),
}

lib = _load()
for _name, (_result, _arguments) in _SIGNATURES.items():
    _function = getattr(lib, _name)
    _function.restype = _result
    _function.argtypes = _arguments
