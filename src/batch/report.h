// What a solve left, read off the sheets for batch output.
//
// Each variable of the variable sheet with its status word, its value in
// its display unit (as the Output or Input column shows it, but in full
// precision), its unit and comment; each rule with its row number, status
// text and rule text. Texts are UTF-8. The three output formats of
// --solve are built from these.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct Variable;
struct Explanation;

struct VariableReport {
    std::string name;
    std::string status;
    bool known = false;
    bool symbolic = false;
    double number = 0.0;  // in `unit`
    std::string symbol;   // the symbolic value's name
    std::string unit;     // the display unit, or the calculation unit when no conversion exists
    std::string comment;
};

struct RuleReport {
    int row;  // from 1
    std::string status;
    std::string text;
};

VariableReport report_variable(Variable* variable);
std::vector<VariableReport> report_variables();
std::vector<RuleReport> report_rules();

// The shortest text that reads back to the same double.
std::string number_text(double number);

// The value as a CSV cell: the number, "'" and the name for a symbolic
// value, empty when unknown.
std::string value_cell(const VariableReport& v);

// The variable sheet and the rule sheet, each as the print command composes
// its lines (title, column header, every row up to the last), without page
// breaks; trailing blanks dropped. In UTF-8 when `utf8`, else in ASCII
// look-alikes.
std::string text_report(bool utf8);

// "name,status,value,unit,comment", then one line per variable.
std::string csv_report();

// {"outcome", "explanation", "variables", "rules"} as JSON.
std::string json_report(const Explanation& explanation);

// A code page 437 line for the terminal: UTF-8, or ASCII look-alikes.
std::string terminal_text(const std::string& cp437, bool utf8);
