// The solve command's record of its last run, and the model fingerprint.
#include "engine/solver/solve_record.h"

#include <cstring>

#include "engine/core/variable.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"

SolveRecord last_solve{};

namespace {

// A hash fed in 64-bit words: each step (xor the word in, multiply by an
// odd constant, fold the high half down) is a bijection of the state for a
// given word, so a change in any single word always changes the result.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void word(uint64_t w) {
        value = (value ^ w) * 0x9E3779B97F4A7C15ull;
        value ^= value >> 29;
    }
    template <class T>
    void add(const T& item) {
        static_assert(sizeof item <= sizeof(uint64_t));
        uint64_t w = 0;
        std::memcpy(&w, &item, sizeof item);
        word(w);
    }
    void text(const TextBuffer* b) {
        add(b ? b->length : int16_t{-1});
        if (!b) return;
        // The length went in first, so the zeros padding the last word are
        // never taken for text.
        for (int at = 0; at < b->length; at += 8) {
            uint64_t w = 0;
            std::memcpy(&w, b->data + at, static_cast<std::size_t>(b->length - at < 8 ? b->length - at : 8));
            word(w);
        }
    }
};

void add_value(Hash& h, const Value* v) {
    h.add(v ? v->type : int16_t{-1});
    if (v) {
        uint64_t bits;
        std::memcpy(&bits, &v->number, sizeof bits);
        h.add(bits);
    }
}

void add_node_values(Hash& h, const RuleNode* first) {
    for (const RuleNode* node = first; node; node = node->next) {
        add_value(h, node->result);
        for (int i = 0; i < node->operandCount; ++i) add_value(h, node->operands[i]);
    }
}

void add_variable(Hash& h, const Variable* var) {
    h.add(var);
    if (!var) return;
    h.add(var->name);
    add_value(h, var->value);
    h.add(var->displayUnit);
    h.add(var->calculationUnit);
    h.add(var->firstGuess != nullptr);
    if (var->firstGuess) h.add(*var->firstGuess);
}

}  // namespace

uint64_t model_fingerprint() {
    Hash h;
    int last = sheet_recount(rule_sheet);
    h.add(last);
    for (int i = 0; i <= last; ++i) {
        const auto* row = static_cast<const RuleRow*>(sheet_get_row(rule_sheet, i));
        h.add(row);
        if (!row) continue;
        h.add(row->status);
        h.add(row->compiled);
        h.text(row->text);
        // Every value the rule uses, so that variables no longer on the
        // sheet count too.
        if (row->condition) add_node_values(h, row->condition->nodes);
        add_node_values(h, row->compiled);
    }
    last = sheet_recount(variable_sheet);
    h.add(last);
    for (int i = 0; i <= last; ++i) add_variable(h, static_cast<const Variable*>(sheet_get_row(variable_sheet, i)));
    last = sheet_recount(unit_sheet);
    h.add(last);
    for (int i = 0; i <= last; ++i) {
        const auto* row = static_cast<const UnitRow*>(sheet_get_row(unit_sheet, i));
        h.add(row);
        if (!row) continue;
        h.add(row->from);
        h.add(row->to);
        h.add(row->multiplyBy);
        h.add(row->addOffset);
    }
    return h.value;
}

bool solve_record_stale() {
    if (!last_solve.solved) return false;
    if (last_solve.result == 1 && solve_pending) return true;
    return model_fingerprint() != last_solve.fingerprint;
}

