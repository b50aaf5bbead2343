// The variable subsheet's own fields: the first guess and the two units.
#include "engine/core/format.h"
#include "engine/core/value.h"
#include "engine/model/field_accept.h"
#include "engine/model/field_accepts.h"
#include "engine/model/model_state.h"
#include "engine/system/memory.h"

namespace {

constexpr int MSG_OUT_OF_MEMORY = 61;

}  // namespace

// An empty text drops the first guess; a number is converted from the
// display unit to the calculation unit (not while a model file is loading).
int accept_first_guess(TextBuffer* /*text*/, void* row) {
    auto* v = static_cast<Variable*>(row);
    release(v->firstGuess);
    v->firstGuess = nullptr;
    if (empty_text) return 0;
    if (!model_loading) convert_work_value(v->displayUnit, v->calculationUnit);
    auto* guess = static_cast<double*>(alloc_zeroed(sizeof(double)));
    if (!guess) return MSG_OUT_OF_MEMORY;
    *guess = work_value->number;
    v->firstGuess = guess;
    return 0;
}

int accept_display_unit(TextBuffer* /*text*/, void* row) {
    static_cast<Variable*>(row)->displayUnit = parsed_name;
    return 0;
}

int accept_calculation_unit(TextBuffer* /*text*/, void* row) {
    static_cast<Variable*>(row)->calculationUnit = parsed_name;
    return 0;
}
