// The flag of changes not saved, and the test for an empty model.
#include "engine/storage/unsaved_changes.h"

#include "engine/model/sheet.h"

volatile std::sig_atomic_t model_unsaved = 0;

namespace {
unsigned long edits = 0;
}

void note_model_edited() {
    model_unsaved = 1;
    ++edits;
}

unsigned long model_edit_count() { return edits; }

void note_model_saved() { model_unsaved = 0; }

int model_is_empty() {
    Sheet* sheets[] = {variable_sheet, rule_sheet, unit_sheet};
    for (Sheet* sheet : sheets)
        if (sheet && sheet_recount(sheet) >= 0) return 0;
    return 1;
}
