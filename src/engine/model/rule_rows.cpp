// Rules as rows of the rule sheet.
//
// The Status column shows the status text of the rule's code, with "> " in
// front of a failure code (above 0); a comment row that still holds a
// compiled rule is a cancelled rule and reads "Cancelled". The one-character
// column keeps only the first character.
#include "engine/eval/kernel.h"
#include "engine/model/field_ops.h"
#include "engine/model/field_text.h"
#include "engine/rules/graph.h"

namespace {

RuleRow* as_rule(void* row) { return static_cast<RuleRow*>(row); }

const char* const rule_column_titles[] = {"Status", "Rule"};

}  // namespace

void* rule_create_row() { return create_rule_row(); }

void rule_free_row(void* row) { free_rule_row(as_rule(row)); }

void draw_rule_status(void* row, TextBuffer* text, int width) {
    RuleRow* rule = as_rule(row);
    int start = text->length;
    int code = rule->status;
    if (code == RULE_COMMENT && rule->compiled) code = RULE_CANCELLED_SHOWN;
    if (code > 0) text_append(text, "> ");
    status_text(code, text);
    fit_field(text, start, width);
}

void draw_rule_text(void* row, TextBuffer* text, int width) { draw_buffer(as_rule(row)->text, text, width); }

void rule_sheet_field_title(int isFormField, int index, TextBuffer* text) {
    if (!isFormField) append_field_title(rule_column_titles, 2, index, text);
}
