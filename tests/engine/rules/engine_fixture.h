// A headless rule engine for tests: the arena, names, variables, the rule
// language and the sheets made afresh, with helpers that put rules on the
// rule sheet and values on variables the way the sheets do.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/eval/kernel.h"
#include "engine/model/sheet.h"
#include "engine/rules/descriptors.h"
#include "engine/rules/functions.h"
#include "engine/rules/graph.h"
#include "engine/rules/parser.h"
#include "engine/solver/direct.h"
#include "engine/solver/iterative.h"
#include "engine/solver/solver_hooks.h"
#include "engine/system/break_flag.h"
#include "engine/system/memory.h"
#include "screen/shell/message_line.h"
#include "screen/shell/status_line.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        names_reset();
        variables_reset();
        ASSERT_TRUE(work_objects_init());
        ASSERT_TRUE(init_rule_language());
        ASSERT_TRUE(sheets_init());
        clear_eval_error();
        random_reset();
        iterative_reset();
        solver_hooks_reset();
        break_after_polls(0);
        take_break();
        model_loading = 0;
        load_warning = 0;
        solve_pending = 0;
        last_rule_error = 0;
    }

    void TearDown() override {
        break_after_polls(0);
        take_break();
        solver_hooks_reset();
    }

    // The break key is pressed just before the nth poll from now.
    static void break_at_poll(int n) {
        polls_until_break = n;
        solver_break_hook = [] {
            if (polls_until_break > 0 && --polls_until_break == 0) raise_break();
            return break_flag ? 1 : 0;
        };
    }
    static inline int polls_until_break = 0;

    static TextBuffer* text_of(const char* s) {
        TextBuffer* t = text_create(static_cast<int>(std::strlen(s)) + 1);
        text_set(t, s);
        return t;
    }

    // Parses the text into a new row stored at the next rule-sheet slot.
    // Returns the parser's result; the row is stored only on success.
    int try_rule(const char* s, RuleRow** out = nullptr) {
        RuleRow* row = create_rule_row();
        TextBuffer* t = text_of(s);
        int r = parse_rule(t, row);
        text_free(t);
        if (r == 0) {
            sheet_set_row(rule_sheet, row, sheet_recount(rule_sheet) + 1);
            if (out) *out = row;
        } else {
            free_rule_row(row);
            if (out) *out = nullptr;
        }
        return r;
    }

    RuleRow* rule(const char* s) {
        RuleRow* row = nullptr;
        EXPECT_EQ(try_rule(s, &row), 0) << s;
        return row;
    }

    static Variable* var(const char* name) {
        Variable* v = variable_find(intern_name_string(name));
        EXPECT_NE(v, nullptr) << name;
        return v;
    }

    // A variable as the sheet holds it: named, listed, with a value.
    static Variable* listed(const char* name) {
        TextBuffer* t = text_of(name);
        Variable* v = variable_lookup(t);
        text_free(t);
        list_variable(v, 0);
        return v;
    }

    static void set(const char* name, double number, int16_t type = VALUE_INPUT) {
        Variable* v = listed(name);
        v->value->number = number;
        v->value->type = type;
    }

    static double num(const char* name) { return var(name)->value->number; }
    static int type(const char* name) { return var(name)->value->type; }

    // What F9 does, without the screen: forget the results, run the direct
    // solver, and the iterative one where guesses are given. 1 when solved.
    static int solve() {
        reset_all_values();
        int last = sheet_recount(variable_sheet);
        bool guesses = false;
        for (int i = 0; i <= last; ++i) {
            auto* v = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
            if (v && v->value->type == VALUE_GUESS) guesses = true;
        }
        int result = 0;
        if (guesses) {
            result = iterative_solve();
        } else {
            result = direct_solve();
            bool first_guess_needed = false;
            for (int i = 0; i <= last; ++i) {
                auto* v = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
                if (v && !value_known(v->value) && v->firstGuess) first_guess_needed = true;
            }
            if (first_guess_needed) result = iterative_solve();
        }
        solve_pending = result ? 0 : 1;
        return result;
    }

    // The descriptors of a node list, e.g. "^ * + =".
    static std::string dump(const RuleNode* first) {
        std::string out;
        for (const RuleNode* n = first; n; n = n->next) {
            if (!out.empty()) out += ' ';
            out += op_label(n->op);
        }
        return out;
    }

    static std::string op_label(const OperatorDescriptor* op) {
        struct Label { OperatorDescriptor* op; const char* text; } labels[] = {
            {op_identity, "id"}, {op_negate, "neg"}, {op_eq, "=="}, {op_ne, "<>"}, {op_lt, "<"},
            {op_gt, ">"}, {op_le, "<="}, {op_ge, ">="}, {op_cneg, "c-neg"}, {op_cadd, "c+"},
            {op_csub, "c-"}, {op_cmul, "c*"}, {op_cdiv, "c/"}, {op_cequation, "c="}, {op_ceq, "c=="},
            {op_cne, "c<>"},
        };
        for (const auto& l : labels)
            if (l.op == op) return l.text;
        return std::string(text_chars(op->name), op->name->length);
    }
};
