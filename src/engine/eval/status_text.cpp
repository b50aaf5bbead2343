// The texts of the rule statuses and evaluation error codes, -7 to 40.
#include "engine/eval/kernel.h"

namespace {

// The table is indexed by the code minus STATUS_CODE_FIRST, so -7 sits at index 0; each entry's
// place must match its code, since an inserted or removed entry would shift every text after it.
const char* const STATUS_TEXTS[STATUS_CODE_LAST - STATUS_CODE_FIRST + 1] = {
    "Cancelled",                       // -7
    "* Undetermined condition",        // -6
    "* Unsatisfied",                   // -5
    "",                                // -4
    "* Ignored",                       // -3
    "  Comment",                       // -2
    "% Unparsed",                      // -1
    "  Satisfied",                     // 0
    "System error: stack overflow",    // 1
    "System error: stack underflow",   // 2
    "Division by zero",                // 3
    "Exponent overflow",               // 4
    "",                                // 5
    "",                                // 6
    "Argument error",                  // 7
    "",                                // 8
    "",                                // 9
    "",                                // 10
    "SQRT",                            // 11
    "LOG",                             // 12
    "Exponentiation",                  // 13
    "ASIN",                            // 14
    "ACOS",                            // 15
    "ASINH",                           // 16
    "ATANH",                           // 17
    "ATAN2",                           // 18
    "VALUE",                           // 19
    "MOD",                             // 20
    "SINH",                            // 21
    "COSH",                            // 22
    "TANH",                            // 23
    "ACOSH",                           // 24
    "LN",                              // 25
    "POWER",                           // 26
    "GIVEN",                           // 27
    "ERF",                             // 28
    "GAMMA",                           // 29
    "KNOWN",                           // 30
    "EVLTD",                           // 31
    "",                                // 32
    "System error: evaluation error",  // 33
    "Invalid Boolean argument",        // 34
    "Invalid symbolic computation",    // 35
    "Iteration: Dependency error",     // 36
    "Solution aborted",                // 37
    "Out of memory",                   // 38
    "Iteration: Too many guesses",     // 39
    "Inconsistent",                    // 40
};

}  // namespace

// Appends the text of a status or error code to the buffer without clearing the buffer first.
void status_text(int code, TextBuffer* buffer) {
    // A code outside the table appends nothing.
    if (code < STATUS_CODE_FIRST || code > STATUS_CODE_LAST) return;
    text_append(buffer, STATUS_TEXTS[code - STATUS_CODE_FIRST]);
    // Codes 11 to 32 name a function, so the name is followed by a colon and the text stored for
    // ERR_ARGUMENT; code 11 reads SQRT, then ": ", then that text.
    if (code >= 11 && code <= 32) {
        text_append(buffer, ": ");
        text_append(buffer, STATUS_TEXTS[ERR_ARGUMENT - STATUS_CODE_FIRST]);
    }
}
