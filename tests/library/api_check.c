/* The C API from a program compiled as C: load, inputs with units, solve,
 * provenance, a failed solve with its explanation, refusals with the
 * engine's text, two models at once, save and load again.
 * Usage: api_check SAMPLES_DIR SCRATCH_DIR; prints "N passed, N failed". */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "zavrin.h"

/* Tallies of every check; the summary line prints both and the exit status depends only on failed
   being zero. */
static int passed = 0, failed = 0;

/* Counts a pass, or counts a failure and prints its description with the engine's last error text
   to stderr; it never stops the run, so every later check still executes after one fails. */
static void check(int ok, const char* what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        fprintf(stderr, "FAIL: %s (last error: %s)\n", what, zavrin_last_error());
    }
}

/* Gives the variable's number, or NAN when zavrin_get fails or reports it unknown; NAN compares
   unequal to everything, so near() on it is false and the calling check fails. provenance is
   passed straight through, so callers may pass NULL. */
static double number_of(zavrin_model* m, const char* name, int* provenance) {
    double x = NAN;
    int known = 0;
    if (zavrin_get(m, name, &known, &x, NULL, NULL, provenance) != ZAVRIN_OK || !known) return NAN;
    return x;
}

/* Relative tolerance of 1e-9 times the expected value b: near(6.000000001, 6) compares 1e-9 with
   6e-9 and passes. With b = 0 only an exact match passes, and NAN on either side fails. */
static int near(double a, double b) { return fabs(a - b) <= 1e-9 * fabs(b); }

int main(int argc, char** argv) {
    char path[512];
    zavrin_model* loan = NULL;
    zavrin_model* rules = NULL;
    zavrin_model* again = NULL;
    const char* text = NULL;
    const char* unit = NULL;
    const char* outcome = NULL;
    const char* message = NULL;
    const char* lines[] = {"y = 2 * x", "x = 3"};
    const char* open_rule[] = {"a + b = 10"};
    zavrin_model* open_model = NULL;
    int provenance = -1, known = -1, count = 0;
    double payment = 0, x = 0;

    if (argc != 3) {
        fprintf(stderr, "usage: api_check SAMPLES_DIR SCRATCH_DIR\n");
        return 2;
    }
    snprintf(path, sizeof path, "%s/LOAN.QV", argv[1]);
    check(zavrin_open_file(path, &loan) == ZAVRIN_OK && loan, "LOAN.QV opens");
    /* Index 1 is expected to name the second variable, so variable indexes count from 0. */
    check(zavrin_variable_count(loan, &count) == ZAVRIN_OK && count == 8, "the loan has eight variables");
    check(zavrin_variable_name(loan, 1, &text) == ZAVRIN_OK && strcmp(text, "rate") == 0, "its second is rate");

    /* The value is an expression the engine evaluates; the read-back gives 6 with the unit "%/yr",
       which this text never typed. */
    check(zavrin_set(loan, "rate", "12 / 2") == ZAVRIN_OK, "an expression is taken");
    check(zavrin_solve(loan) == ZAVRIN_OK, "the loan solves");
    check(zavrin_get(loan, "rate", &known, &x, NULL, &unit, &provenance) == ZAVRIN_OK && known && near(x, 6) &&
              strcmp(unit, "%/yr") == 0 && provenance == ZAVRIN_INPUT,
          "12 / 2 reads back as 6 %/yr, an input");
    /* The computed payment is the baseline that later checks compare against: once after the other
       model is used, and again after the swaps. */
    payment = number_of(loan, "payment", &provenance);
    check(near(payment, 1199.101050305514) && provenance == ZAVRIN_COMPUTED, "the payment is computed");
    check(zavrin_solve_message(loan, &outcome, &message) == ZAVRIN_OK && strcmp(outcome, "solved") == 0,
          "the outcome is solved");

    check(zavrin_set(loan, "rate", "6 %/yr + ") == ZAVRIN_BAD_INPUT && strlen(zavrin_last_error()) > 0,
          "a bad value is refused with a message");
    check(zavrin_set(loan, "nosuch", "1") == ZAVRIN_BAD_INPUT &&
              strcmp(zavrin_last_error(), "no variable named 'nosuch' on the variable sheet") == 0,
          "an unknown name is refused by name");
    /* On a file error the out pointer must stay NULL; again is reused below for the saved model. */
    check(zavrin_open_file("/nonexistent/MODEL.QV", &again) == ZAVRIN_FILE_ERROR && again == NULL &&
              strlen(zavrin_last_error()) > 0,
          "a missing file is a file error");

    /* A second model between two calls on the first leaves the first as it was. */
    check(zavrin_open_rules(lines, 2, &rules) == ZAVRIN_OK, "a model of two rules opens");
    check(zavrin_solve(rules) == ZAVRIN_OK && near(number_of(rules, "y", NULL), 6), "y = 2 * 3");
    check(near(number_of(loan, "payment", &provenance), payment) && provenance == ZAVRIN_COMPUTED,
          "the loan keeps its computed payment across the other model");
    /* Rate 12 replaces 6, so the next check expects a larger payment than the baseline. */
    check(zavrin_set(loan, "rate", "12") == ZAVRIN_OK && zavrin_solve(loan) == ZAVRIN_OK, "the loan solves again");
    check(number_of(loan, "payment", NULL) > payment, "a dearer rate, a dearer payment");
    check(zavrin_get(rules, "x", &known, &x, NULL, NULL, NULL) == ZAVRIN_OK && known && near(x, 3), "x is still 3");
    /* Names are looked up per model: a variable of the loan is refused on the rules' model, and
       all-NULL out pointers are accepted. */
    check(zavrin_get(rules, "payment", NULL, NULL, NULL, NULL, NULL) == ZAVRIN_BAD_INPUT,
          "the rules' model has no payment");

    /* A solve that cannot finish: one rule, two unknowns. */
    check(zavrin_open_rules(open_rule, 1, &open_model) == ZAVRIN_OK, "a model of one rule opens");
    /* An unsolved model is its own result code, and its solve message and explanation stay
       readable afterwards. */
    check(zavrin_solve(open_model) == ZAVRIN_UNSOLVED, "one rule in two unknowns does not solve");
    check(zavrin_solve_message(open_model, &outcome, &message) == ZAVRIN_OK && strcmp(outcome, "solved") != 0 &&
              strlen(message) > 0,
          "the failed solve says why");
    check(zavrin_explanation_json(open_model, &text) == ZAVRIN_OK && strstr(text, "\"outcome\"") &&
              strstr(text, "\"explanation\""),
          "the explanation comes as JSON");
    check(zavrin_get(open_model, "a", &known, NULL, NULL, NULL, &provenance) == ZAVRIN_OK && !known &&
              provenance == ZAVRIN_UNKNOWN,
          "a stays unknown");

    /* Saved and opened again, the loan has its inputs. */
    snprintf(path, sizeof path, "%s/SAVED.QV", argv[2]);
    /* Saved while rate is 12, so the reopened copy must read 12 back as an input. */
    check(zavrin_save(loan, path) == ZAVRIN_OK, "the loan saves");
    check(zavrin_open_file(path, &again) == ZAVRIN_OK, "the saved loan opens");
    check(near(number_of(again, "rate", &provenance), 12) && provenance == ZAVRIN_INPUT, "with its rate as input");

    /* Swapping models in and out gives back all they took of the engine's
     * fixed memory: thousands of swaps later both still load and solve. */
    {
        int swaps_ok = 1, i;
        /* Each pass sets a value in both models, so 2500 passes make the 5000 switches the check
           names; the loop ends at the first refusal. */
        for (i = 0; i < 2500 && swaps_ok; ++i)
            swaps_ok = zavrin_set(loan, "rate", "6") == ZAVRIN_OK && zavrin_set(again, "rate", "7") == ZAVRIN_OK;
        check(swaps_ok, "5000 swaps between two models");
        /* The loop left the loan's rate at 6, the value it had when the baseline payment was
           computed, so the two must match. */
        check(zavrin_solve(loan) == ZAVRIN_OK && near(number_of(loan, "payment", NULL), payment),
              "the loan solves after the swaps");
    }

    /* A NULL model is answered with ZAVRIN_BAD_ARGUMENT, not with ZAVRIN_BAD_INPUT as an unknown
       name is. */
    check(zavrin_get(NULL, "x", NULL, NULL, NULL, NULL, NULL) == ZAVRIN_BAD_ARGUMENT, "a null model is refused");
    zavrin_free(again);
    zavrin_free(open_model);
    zavrin_free(rules);
    zavrin_free(loan);
    /* Freeing NULL comes last; the run has to get past it to print the summary. */
    zavrin_free(NULL);
    printf("%d passed, %d failed\n", passed, failed);
    /* Exit 0 only when no check failed, 1 otherwise; 2 is kept for a wrong argument count. */
    return failed == 0 ? 0 : 1;
}
