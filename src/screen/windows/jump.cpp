// The jump key: the prompt, reading its answer as a row number or a name,
// and finding the row on each kind of sheet.
#include "screen/windows/jump.h"

#include <cstdio>
#include <cstring>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/model/model_limits.h"
#include "engine/rules/graph.h"
#include "screen/editing/line_editor.h"
#include "screen/file_commands/prompt_editor.h"
#include "screen/shell/message_line.h"
#include "screen/windows/window.h"

namespace {

constexpr int ANSWER_BYTES = 80;
constexpr int MAX_DIGITS = 9;  // a longer number is past every sheet's end
const char PROMPT[] = "Go to row or name:";

// The answer given last, offered again by the next F7 (Enter repeats it).
char last_answer[ANSWER_BYTES];
int last_answer_length = 0;

JumpTarget short_of_memory() {
    JumpTarget target{};
    target.row = -1;
    target.outOfMemory = true;
    return target;
}

JumpTarget found(int row) {
    JumpTarget target{};
    target.row = row;
    return target;
}

// A refusal: `format` with one %d or %s argument (the other is unused).
JumpTarget refused(const char* format, const char* text, int number = 0) {
    JumpTarget target{};
    target.row = -1;
    if (text)
        std::snprintf(target.refusal, sizeof target.refusal, format, text);
    else
        std::snprintf(target.refusal, sizeof target.refusal, format, number);
    return target;
}

// The rows a number may name: every row the cursor reaches; on the disk
// index the entries listed; with large models on, where the cursor reaches
// far past the model, the used rows and the empty one after them.
int rows_reachable(const SheetView* view) {
    if (view->formMode) return cursor_limit(view);
    if (view->sheet->sheetClass == disk_index_class) return sheet_recount(view->sheet) + 1;
    int limit = cursor_limit(view);
    if (!large_models) return limit;
    int used = sheet_recount(view->sheet) + 2;
    return used < limit ? used : limit;
}

// 1 when the node list has the value as an operand.
bool nodes_use(const RuleNode* node, const Value* value) {
    for (; node; node = node->next)
        for (int i = 0; i < node->operandCount; ++i)
            if (node->operands && node->operands[i] == value) return true;
    return false;
}

bool rule_uses(const void* object, const Variable* variable) {
    const auto* rule = static_cast<const RuleRow*>(object);
    if (nodes_use(rule->compiled, variable->value)) return true;
    return rule->condition && nodes_use(rule->condition->nodes, variable->value);
}

bool unit_row_names(const void* object, const NameEntry* unit) {
    const auto* row = static_cast<const UnitRow*>(object);
    return row->from == unit || row->to == unit;
}

// The last part of an entry's path (without a directory's closing "/")
// equals the answer, capital and small letters alike.
bool entry_named(const void* object, const TextBuffer* answer) {
    const TextBuffer* path = static_cast<const DiskIndexRow*>(object)->name;
    int end = path->length;
    if (end > 0 && path->data[end - 1] == '/') --end;
    int start = end;
    while (start > 0 && path->data[start - 1] != '/') --start;
    if (end - start != answer->length) return false;
    for (int i = 0; i < answer->length; ++i)
        if (upper_char(path->data[start + i]) != upper_char(answer->data[i])) return false;
    return true;
}

// The first row after `from` (going round to the top) whose object passes
// the test, or -1. Each row is looked at once.
template <class Test>
int next_row_where(Sheet* sheet, int from, Test test) {
    int last = sheet_recount(sheet);
    for (int step = 1; step <= last + 1; ++step) {
        int row = (from + step) % (last + 1);
        void* object = sheet_get_row(sheet, row);
        if (object && test(object)) return row;
    }
    return -1;
}

JumpTarget row_numbered(const SheetView* view, const TextBuffer* answer) {
    int reachable = rows_reachable(view);
    int number = 0;
    bool too_long = answer->length > MAX_DIGITS;
    if (!too_long)
        for (int i = 0; i < answer->length; ++i) number = number * 10 + (answer->data[i] - '0');
    if (!too_long && number >= 1 && number <= reachable) return found(number - 1);
    if (reachable < 1) return refused("This sheet has no rows to go to", nullptr);
    const char* what = view->formMode ? "field" : "row";
    JumpTarget target = found(-1);
    std::snprintf(target.refusal, sizeof target.refusal, "No %s %.*s here: this sheet has %ss 1 to %d", what,
                  answer->length, reinterpret_cast<const char*>(answer->data), what, reachable);
    return target;
}

// The name's row on the sheet the view shows.
JumpTarget row_named(const SheetView* view, TextBuffer* answer, const char* name) {
    Sheet* sheet = view->sheet;
    if (view->formMode) return refused("Give a field number here, from 1 to %d", nullptr, rows_reachable(view));
    int from = view->row;
    if (sheet->sheetClass == disk_index_class) {
        int row = next_row_where(sheet, from, [&](const void* o) { return entry_named(o, answer); });
        return row >= 0 ? found(row) : refused("No file or directory %s in this list", name);
    }
    answer->cursor = 0;
    NameEntry* entry = intern_name(answer);
    if (!entry) return short_of_memory();
    if (sheet == unit_sheet) {
        int row = next_row_where(sheet, from, [&](const void* o) { return unit_row_names(o, entry); });
        return row >= 0 ? found(row) : refused("No unit row converts %s", name);
    }
    Variable* variable = variable_find(entry);
    if (sheet == rule_sheet) {
        int row = variable ? next_row_where(sheet, from, [&](const void* o) { return rule_uses(o, variable); }) : -1;
        return row >= 0 ? found(row) : refused("No rule uses %s", name);
    }
    int row = variable ? sheet_index_of(sheet, variable) : -1;
    return row >= 0 ? found(row) : refused("No variable %s on this sheet", name);
}

bool all_digits(const TextBuffer* b) {
    for (int i = 0; i < b->length; ++i)
        if (b->data[i] < '0' || b->data[i] > '9') return false;
    return b->length > 0;
}

}  // namespace

JumpTarget find_jump_target(const SheetView* view, const TextBuffer* answer) {
    TextBuffer* trimmed = text_create(ANSWER_BYTES);
    if (!trimmed) return short_of_memory();
    text_append_buffer(trimmed, answer, -1);
    trimmed->cursor = 0;
    text_trim_left(trimmed);
    trimmed->cursor = 0;
    text_trim_right(trimmed);
    trimmed->cursor = 0;
    JumpTarget target;
    if (all_digits(trimmed)) {
        target = row_numbered(view, trimmed);
    } else {
        char name[ANSWER_BYTES + 1];
        std::snprintf(name, sizeof name, "%.*s", trimmed->length, reinterpret_cast<const char*>(trimmed->data));
        target = row_named(view, trimmed, name);
    }
    text_free(trimmed);
    return target;
}

int jump_in_view(SheetView* view) {
    if (!view || !view->sheet) return 0;
    int16_t outer = help_prompt_context;
    help_prompt_context = JUMP_HELP_CONTEXT;
    TextBuffer* prompt = text_create(ANSWER_BYTES);
    TextBuffer* answer = text_create(ANSWER_BYTES);
    if (!prompt || !answer) {
        text_free(prompt);
        text_free(answer);
        help_prompt_context = outer;
        report_out_of_memory();
        return 0;
    }
    text_set(prompt, PROMPT);
    text_append_bytes(answer, reinterpret_cast<const unsigned char*>(last_answer), last_answer_length);
    line_escape_cancels = true;  // Esc leaves this prompt quietly, as it leaves a menu
    int accepted = prompt_line_edit(prompt, answer);
    line_escape_cancels = false;
    text_free(prompt);
    help_prompt_context = outer;
    clear_message_line();
    int moved = 0;
    bool blank = true;
    for (int i = 0; i < answer->length; ++i)
        if (answer->data[i] != ' ') blank = false;
    if (accepted && !blank) {
        last_answer_length = answer->length;
        std::memcpy(last_answer, answer->data, static_cast<std::size_t>(answer->length));
        JumpTarget target = find_jump_target(view, answer);
        if (target.outOfMemory) {
            report_out_of_memory();
        } else if (target.refusal[0]) {
            help_error_context = JUMP_HELP_CONTEXT;  // F1 on the refusal explains the jump
            show_error(target.refusal);
        } else {
            move_view_to_row(view, target.row);
            moved = 1;
        }
    }
    text_free(answer);
    return moved;
}

void jump_command() { jump_in_view(current_view); }

void jump_reset() { last_answer_length = 0; }
