// Why the last solve ended as it did, in lines a user can read.
//
// The explanation is built only from what the last solve left behind: the
// rules' statuses, the marks on the variables' values, the iterative
// solver's report of its last run, and the small record the solve command
// keeps of its result (with a fingerprint of the model it solved). Building
// it never solves and changes nothing. It names each failed rule with its
// row number, text and status; for a solve that left values unknown, the
// unknown variables, the unsatisfied rules that hold them and what to give
// next; for an iteration stopped at its limit, the last residuals; for a
// solve that succeeded, how many rules were solved directly and how many by
// iteration. When the model changed after the last solve, it says so.
//
// A rule whose check ended in an indeterminate form (0/0 at the values it
// was given) is named with the form and the values; a guess the rules left
// where it was (nothing determines it) is named with the values that could
// be given instead, and makes the solve incomplete. The advice speaks the
// interface the explanation is read in: keys and fields on the screen,
// command-line options in batch mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum SolveOutcome { OUTCOME_NOT_SOLVED, OUTCOME_SOLVED, OUTCOME_RULES_FAILED, OUTCOME_INCOMPLETE, OUTCOME_ITERATION_LIMIT };

// Where the explanation is read, which decides how its advice is put.
enum ExplainFace { FACE_SCREEN, FACE_BATCH };

struct Explanation {
    int outcome;                     // a SolveOutcome
    bool stale;                      // the model changed after the last solve
    std::vector<std::string> lines;  // code page 437, no line ends
};

// Explains the last solve from what it left; changes nothing.
Explanation explain_last_solve(ExplainFace face = FACE_SCREEN);

// True when the last solve kept a guess that no rule determines.
bool last_solve_kept_a_guess();

// "solved", "failed", "incomplete", "iteration limit", "not solved".
const char* outcome_name(int outcome);

// The solve command calls these as it begins (the iterative solver's report
// and the last rule error are forgotten) and as it ends with its result (1
// solved, 0 failed), which is kept with a fingerprint of the model.
void solve_record_begin();
void solve_record_end(int result);

// True when a solve that left work undone (a failure, or rules unsatisfied
// with values unknown) is the last one and the model has not changed since:
// the message line then points to F8.
bool last_solve_needs_explaining();

// Forgets the record of the last solve (start-up, reset and tests).
void solve_record_reset();
