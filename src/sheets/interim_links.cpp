// Interim definitions of the routines in sheets/interim_links.h.
//
// Each is a weak definition, so the owning subsystem's own definition takes
// its place as soon as it is linked in. Until then the sheets still build and
// run: the status words the sheets show come from this small table, the
// changed-model mark, the key legend and solving do nothing, and rule rows
// are made and freed without a compiled graph (none exists before the parser).
#include "platform/memory.h"
#include "sheets/interim_links.h"

namespace {

struct Text {
    int number;
    const char* text;
};

constexpr Text SHEET_MESSAGES[] = {
    {74, "Directory"}, {78, "Save "},         {79, "Load "}, {80, "Delete "},
    {86, "STORAGE: "}, {94, "> Overdefined"}, {95, "> Error"}, {97, "Guess"},
};

}  // namespace

__attribute__((weak)) void append_message(TextBuffer* b, int number) {
    for (const Text& t : SHEET_MESSAGES)
        if (t.number == number) text_append(b, t.text);
}

__attribute__((weak)) void mark_changed() {}

__attribute__((weak)) void paint_key_legend() {}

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
