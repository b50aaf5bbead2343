// The record of indeterminate consistency checks (see indeterminate.h).
#include "engine/solver/indeterminate.h"

#include "engine/eval/kernel.h"

namespace {

constexpr int MAX_NOTES = 64;

struct Note {
    const RuleNode* node;
    int code;
};

Note notes[MAX_NOTES];
int note_count = 0;

int code_in(const RuleNode* first) {
    for (const RuleNode* node = first; node; node = node->next)
        for (int i = 0; i < note_count; ++i)
            if (notes[i].node == node) return notes[i].code;
    return 0;
}

}  // namespace

void note_indeterminate_check(const RuleNode* node, int code) {
    for (int i = 0; i < note_count; ++i)
        if (notes[i].node == node) return;
    if (note_count < MAX_NOTES) notes[note_count++] = {node, code};
}

void forget_indeterminate_checks() { note_count = 0; }

int indeterminate_code_of(const RuleRow* row) {
    if (!row || note_count == 0) return 0;
    int code = row->condition ? code_in(row->condition->nodes) : 0;
    return code ? code : code_in(row->compiled);
}

const char* indeterminate_form(int code) {
    switch (code) {
    case ERR_QUIET_DIVISION: return "0/0";
    case ERR_QUIET_POWER: return "0^0";
    default: return "ATAN2(0, 0)";
    }
}
