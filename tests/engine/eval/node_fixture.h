// A fixture for node routine tests: a fresh heap, names, variables and
// function table, and small helpers that build RuleNodes by hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/names.h"
#include "engine/core/value.h"
#include "engine/core/variable.h"
#include "engine/eval/kernel.h"
#include "engine/rules/descriptors.h"
#include "engine/rules/functions.h"
#include "engine/rules/graph.h"
#include "engine/system/memory.h"

// Each test gets a freshly reset heap, name table, variables and value store, and a newly built
// function table. Descriptors and names made by one test therefore never reach the next.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        names_reset();
        variables_reset();
        // values_init and init_rule_language return 1 on success. A fatal failure here stops the
        // test body from running on a partly built table.
        ASSERT_EQ(values_init(), 1);
        ASSERT_EQ(init_rule_language(), 1);
        clear_eval_error();
    }
    void TearDown() override { clear_eval_error(); }

    // Builds a known number, typed VALUE_INPUT unless the caller picks another type.
    static Value* num(double x, int16_t type = VALUE_INPUT) {
        Value* v = value_create();
        v->type = type;
        v->number = x;
        return v;
    }
    // A Value fresh from value_create is what these tests use as an unknown.
    static Value* unknown() { return value_create(); }
    // Stores the interned name's symbol number in a constant Value.
    static Value* sym(const char* name) {
        Value* v = value_create();
        v->type = VALUE_CONSTANT;
        v->number = symbol_number(intern_name_string(name));
        return v;
    }
    static void set(Value* v, double x) {
        v->type = VALUE_INPUT;
        v->number = x;
    }
    // is requires value_kind 1 and an exact number match. is_symbol requires kind 100 and the same
    // interned name.
    static bool is(const Value* v, double x) { return value_kind(v) == 1 && v->number == x; }
    static bool is_symbol(const Value* v, const char* name) {
        return value_kind(v) == 100 && number_symbol(v->number) == intern_name_string(name);
    }

    // The TextBuffer is temporary, while the descriptor returned belongs to the function table and
    // outlives it.
    static OperatorDescriptor* fn(const char* name) {
        TextBuffer* t = text_create(40);
        text_set(t, name);
        OperatorDescriptor* d = lookup_function(t);
        text_free(t);
        return d;
    }

    // A node over the given operand Values (the extra slot of a pair result
    // included when the caller passes it).
    static RuleNode* make(OperatorDescriptor* op, std::initializer_list<Value*> operands) {
        // Operand Values are stored by pointer, not copied, so a test can change one after
        // building the node. The result Value links back to the node through owner.
        auto* node = alloc_record<RuleNode>();
        node->status = NODE_UNSOLVED;
        node->op = op;
        node->operandCount = static_cast<int16_t>(operands.size());
        node->result = value_create();
        node->result->owner = node;
        // The operand array is allocated only when there are operands, so a constant node gets
        // none.
        if (operands.size()) {
            node->operands = static_cast<Value**>(alloc_zeroed(sizeof(Value*) * operands.size()));
            int i = 0;
            for (Value* v : operands) node->operands[i++] = v;
        }
        return node;
    }

    // Dispatches through the descriptor's evaluate routine, so op must have one; op_lparen, for
    // example, does not.
    static int run(RuleNode* node) { return node->op->evaluate(node); }

    // Overwrites the type and number of the Value held by whatever variable_lookup returns for the
    // name.
    static Variable* variable(const char* name, int16_t type, double x = 0.0) {
        TextBuffer* t = text_create(40);
        text_set(t, name);
        Variable* v = variable_lookup(t);
        text_free(t);
        v->value->type = type;
        v->value->number = x;
        return v;
    }
};
