// Interim definitions of routines the sheets call before their owners are
// part of the build: the solve command (solver) and the rule rows (rule
// graph). Each is a weak definition, so the owning subsystem's definition
// takes its place as soon as it is linked in. Until then the "!" key solves
// nothing, and rule rows are made and freed without a compiled graph (none
// exists before the parser).
#include "platform/memory.h"
#include "rules/graph.h"
#include "sheets/interim_links.h"
#include "shell/message_line.h"

__attribute__((weak)) void solve_command() {}

__attribute__((weak)) RuleRow* create_rule_row() {
    auto* row = alloc_record<RuleRow>();
    if (row) row->status = RULE_UNSATISFIED;
    return row;
}

__attribute__((weak)) void free_rule_row(RuleRow* row) {
    if (!row) return;
    mark_changed();
    text_free(row->text);
    release(row);
}
