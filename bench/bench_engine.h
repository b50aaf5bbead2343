// The engine without the screen, as the benchmark programs drive it: a fresh
// engine, rules typed into the next row of the rule sheet, and variables
// found by name.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/names.h"
#include "engine/core/text.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/rules/functions.h"
#include "engine/rules/parser.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solver_hooks.h"
#include "engine/system/memory.h"

// Everything back to its state at start: an empty model.
inline void fresh_engine() {
    heap_reset();
    names_reset();
    variables_reset();
    work_objects_init();
    init_rule_language();
    sheets_init();
    iterative_reset();
    random_reset();
    solver_hooks_reset();
}

// A text buffer holding s; the caller frees it.
inline TextBuffer* text_of(const std::string& s) {
    TextBuffer* t = text_create(static_cast<int>(s.size()) + 1);
    text_set(t, s.c_str());
    return t;
}

// Compiles the rule into the row after the last one; null (with a line on
// stderr) when it does not parse.
inline RuleRow* add_rule(const std::string& s) {
    RuleRow* row = create_rule_row();
    TextBuffer* t = text_of(s);
    int r = parse_rule(t, row);
    text_free(t);
    if (r != 0) {
        std::fprintf(stderr, "rule does not parse (%d): %s\n", r, s.c_str());
        free_rule_row(row);
        return nullptr;
    }
    sheet_set_row(rule_sheet, row, sheet_recount(rule_sheet) + 1);
    return row;
}

// The variable of that name; null when there is none.
inline Variable* variable(const std::string& name) {
    TextBuffer* t = text_of(name);
    Variable* v = variable_lookup(t);
    text_free(t);
    return v;
}
