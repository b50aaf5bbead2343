// What typing into the rule sheet's fields does to the rule.
#include "engine/model/field_accept.h"
#include "engine/model/field_accepts.h"
#include "engine/model/model_state.h"
#include "engine/model/sheet.h"
#include "engine/rules/graph.h"
#include "engine/rules/parser.h"
#include "engine/system/chars.h"

namespace {

constexpr int MSG_STATUS_OPTION_CANCEL = 84;

}  // namespace

// "C" cancels a rule or reinstates a cancelled one; an unparsed rule stays.
int accept_rule_status(TextBuffer* text, void* row) {
    auto* rule = static_cast<RuleRow*>(row);
    int letter = text->length > 0 ? text->data[0] : ' ';
    if (to_upper(letter) != 'C') return MSG_STATUS_OPTION_CANCEL;
    if (rule->status == RULE_UNPARSED) return 0;
    mark_changed();
    if (rule->status == RULE_COMMENT && rule->compiled)
        rule->status = rule->condition ? RULE_UNDETERMINED : RULE_UNSATISFIED;
    else
        rule->status = RULE_COMMENT;
    return 0;
}

// An empty text deletes the rule; any other goes through the parser.
int accept_rule_text(TextBuffer* text, void* row) {
    if (empty_text) {
        store_in_current_row(nullptr);
        return 0;
    }
    mark_changed();
    text->cursor = 0;
    return parse_rule(text, static_cast<RuleRow*>(row));
}
