// Emptying the model (see model_reset.h).
#include "engine/model/model_reset.h"

#include "engine/core/names.h"
#include "engine/core/text.h"
#include "engine/core/variable.h"
#include "engine/system/memory.h"

SavedCursor initial_cursor(const Sheet* sheet) {
    // Zero-initialising the record supplies row 0 and the lower fields; only the form flag and the
    // column are chosen below.
    SavedCursor cursor{};
    cursor.formMode = sheet->sheetClass->formFieldCount > 0 ? 1 : 0;
    cursor.column = sheet == variable_sheet || sheet == rule_sheet ? 1 : 0;
    return cursor;
}

void free_variables_and_names() {
    for (Variable* head : variable_table.buckets) {
        for (Variable* v = head; v;) {
            // The next link is read first because v is released at the end of this pass.
            Variable* next = v->link;
            release(v->value);
            text_free(v->comment);
            release(v->firstGuess);
            release(v);
            v = next;
        }
    }
    // Resetting comes only after every chain is walked, since the walk reads the buckets that the
    // reset empties.
    variables_reset();
    for (NameEntry* head : name_table.buckets) {
        for (NameEntry* entry = head; entry;) {
            NameEntry* next = entry->next;
            text_free(entry->text);
            release(entry);
            entry = next;
        }
    }
    names_reset();
}
