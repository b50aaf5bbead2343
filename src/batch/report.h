// What a solve left, read off the sheets for batch output.
//
// Each variable of the variable sheet with its status word, its value in
// its display unit (as the Output or Input column shows it, but in full
// precision), its unit and comment, and where its value came from (its
// provenance: input, computed, iterated guess, kept guess, guess or unknown,
// with the rule that failed where one did); each rule with its row number,
// status text and rule text. Texts are UTF-8. The three output formats of
// --solve are built from these.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "batch/session.h"
#include "engine/solver/explanation.h"

struct Variable;

struct VariableReport {
    std::string name;
    std::string status;
    bool known = false;
    bool symbolic = false;
    double number = 0.0;  // in `unit`
    std::string symbol;   // the symbolic value's name
    std::string unit;     // the display unit, or the calculation unit when no conversion exists
    std::string comment;
    // Where the value came from: "input" (given, or a constant), "computed"
    // (by the rules), "iterated guess" (a guess the iteration moved to where
    // the rules hold), "kept guess" (a guess no rule determines: not an
    // answer), "guess" (a guess the solve did not settle) or "unknown".
    std::string origin;
    int failedRule = 0;  // the row (from 1) of the failed rule that marked the value, 0 for none
};

struct RuleReport {
    int row;  // from 1
    std::string status;
    std::string text;
};

VariableReport report_variable(Variable* variable);
std::vector<VariableReport> report_variables();
// The variable's name in UTF-8 (the `name` of its report, without the rest).
std::string variable_name(const Variable* variable);
std::vector<RuleReport> report_rules();

// The shortest text that reads back to the same double; a whole number
// below 1e15 in plain digits.
std::string number_text(double number);

// The value as a CSV cell: the number, "'" and the name for a symbolic
// value, empty when unknown.
std::string value_cell(const VariableReport& v);
// The same for a variable, without the rest of its report.
std::string value_cell(Variable* variable);

// The variable sheet and the rule sheet, each as the print command composes
// its lines (title, column header, every row up to the last), without page
// breaks; trailing blanks dropped. In UTF-8 when `utf8`, else in ASCII
// look-alikes.
std::string text_report(bool utf8);

// The provenance of a variable's value (as VariableReport::origin).
std::string value_origin(Variable* variable);

// What batch mode makes of the last solve: its explanation in the words of
// the command line, with the rules that did not parse in front; complete
// only when the solve succeeded, every rule holds, no guess was kept and
// every rule of the file parsed (the outcome is then "solved", else an
// outcome that was "solved" reads "incomplete").
struct BatchResult {
    Explanation explanation;
    std::vector<UnparsedRule> unparsed;
    bool complete = false;
};
BatchResult batch_result();

// "name,status,value,unit,comment,origin,rule", then one line per variable.
std::string csv_report();

// {"outcome", "explanation", "unparsed", "variables", "rules"} as JSON.
std::string json_report(const BatchResult& result);

// A code page 437 line for the terminal: UTF-8, or ASCII look-alikes.
std::string terminal_text(const std::string& cp437, bool utf8);
