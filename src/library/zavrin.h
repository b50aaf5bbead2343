/* Zavrin's engine as a C library: load a model, give inputs and guesses,
 * solve, and read the values, their provenance and the explanation.
 *
 * A model is an opaque handle. Every call returns a status (ZAVRIN_OK or a
 * code below); after a failure zavrin_last_error() says why in the engine's
 * own words. Texts in and out are UTF-8. A text the library returns belongs
 * to the handle it came from and stays valid until the next call on that
 * handle (or zavrin_free); copy it to keep it.
 *
 * Several models may be open at once; they never see each other's values.
 * The engine holds one model at a time: a call on another model than the
 * last one used first writes the resident model to a private scratch file
 * and reads the called one back (about the cost of a save and a load of the
 * model); calls on the same model cost nothing extra. Calls are serialised
 * by a lock, so threads may share the library, but not speed each other up.
 *
 * Link with -lzavrin (pkg-config --cflags --libs zavrin).
 */
#ifndef ZAVRIN_H
#define ZAVRIN_H

#ifdef __cplusplus
extern "C" {
#endif

#define ZAVRIN_API_VERSION 1

typedef struct zavrin_model zavrin_model;

/* Statuses every call returns. */
enum zavrin_status {
    ZAVRIN_OK = 0,
    ZAVRIN_UNSOLVED = 1,     /* zavrin_solve: the solve ended without solving (not an error) */
    ZAVRIN_BAD_INPUT = 2,    /* a value, guess or name the model refuses */
    ZAVRIN_FILE_ERROR = 3,   /* a model file could not be read or written */
    ZAVRIN_NO_MEMORY = 4,    /* the engine ran out of memory */
    ZAVRIN_BAD_ARGUMENT = 5  /* a null pointer, an index out of range, no solve yet */
};

/* Where a variable's value came from. */
enum zavrin_provenance {
    ZAVRIN_UNKNOWN = 0,  /* no value (blank, or not found by the last solve) */
    ZAVRIN_INPUT = 1,    /* given: typed as an input, or kept in the model file */
    ZAVRIN_GUESS = 2,    /* a first guess the iteration has not replaced */
    ZAVRIN_COMPUTED = 3  /* found by the solve */
};

/* The message of the last call that failed in this process ("" when none). */
const char* zavrin_last_error(void);

/* The library's version text, e.g. "Zavrin-12/MSC". */
const char* zavrin_version(void);

/* Reads a model file (the extension ".QV" is tried first when the name has
 * none). On ZAVRIN_OK *model is a new handle to give back with zavrin_free;
 * on failure *model is null. */
int zavrin_open_file(const char* path, zavrin_model** model);

/* The same from the text of a model file. */
int zavrin_open_text(const char* text, zavrin_model** model);

/* A model of these rules (each as typed into the rule sheet), with the
 * variables they name on the variable sheet. */
int zavrin_open_rules(const char* const* rules, int count, zavrin_model** model);

/* Gives the model back; null is allowed. */
void zavrin_free(zavrin_model* model);

/* A warning left by the load ("" when none), e.g. rules that did not parse. */
const char* zavrin_load_warning(zavrin_model* model);

/* The variables of the variable sheet, in row order. */
int zavrin_variable_count(zavrin_model* model, int* count);
int zavrin_variable_name(zavrin_model* model, int index, const char** name);

/* Types the text into the variable's Input column: a number, an expression
 * or a symbolic value, with a unit after it ("200000", "6 %/yr", "2*pi").
 * An empty text blanks the input. */
int zavrin_set(zavrin_model* model, const char* name, const char* text);

/* Gives the variable a first guess (a number in its display unit) and makes
 * it a guess the iteration starts from. */
int zavrin_guess(zavrin_model* model, const char* name, const char* text);

/* Chooses the iteration of later solves: 1 the robust iteration, 0 plain
 * Newton steps (the default). */
int zavrin_use_robust(zavrin_model* model, int robust);

/* Solves. Returns ZAVRIN_OK when the model solved, ZAVRIN_UNSOLVED when it
 * did not: neither is an error; zavrin_solve_message and
 * zavrin_explanation_json then say how it went. */
int zavrin_solve(zavrin_model* model);

/* The outcome of the last solve: "solved", "failed", "incomplete",
 * "iteration limit", and its explanation's first line. */
int zavrin_solve_message(zavrin_model* model, const char** outcome, const char** message);

/* The last solve's explanation: its lines joined by line feeds. */
int zavrin_explanation_text(zavrin_model* model, const char** text);

/* The last solve as JSON: {"outcome", "explanation" (lines), "variables",
 * "rules"}. ZAVRIN_BAD_ARGUMENT before the first solve. */
int zavrin_explanation_json(zavrin_model* model, const char** json);

/* A variable's value. *known is 0 when it has none; *symbol is the name of a
 * symbolic value ("" for a number); *number is in *unit, the display unit
 * ("" when the variable has none). Any output pointer may be null. */
int zavrin_get(zavrin_model* model, const char* name, int* known, double* number, const char** symbol,
               const char** unit, int* provenance);

/* Every variable's number and provenance at once, in row order, into arrays
 * of `count` elements (a shorter count reads the first ones); a variable
 * without a numeric value reads as NaN. */
int zavrin_get_all(zavrin_model* model, double* numbers, int* provenances, int count);

/* Remembers every value and guess as they are now, and later puts them back:
 * each case of a table starts from the same model. */
int zavrin_mark(zavrin_model* model);
int zavrin_restore(zavrin_model* model);

/* Writes the whole model to the file, replacing it only with a complete one. */
int zavrin_save(zavrin_model* model, const char* path);

#ifdef __cplusplus
}
#endif

#endif
