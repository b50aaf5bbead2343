// The row store of a sheet and the sheet list.
//
// A RowArray has 32 slots and a `last` index that may run ahead of the real
// last row after a slot was cleared; every count goes through sheet_recount.
// The rule sheet uses only its first 16 slots: stores beyond them are refused
// here, so nothing else has to remember the limit when storing.
#include <cstring>

#include "engine/model/sheet.h"
#include "engine/system/chars.h"
#include "engine/system/memory.h"

Sheet* sheet_list;
Sheet* variable_sheet;
Sheet* rule_sheet;
Sheet* unit_sheet;

Sheet* find_sheet(int letter) {
    int wanted = to_upper(static_cast<unsigned char>(letter));
    for (Sheet* sheet = sheet_list; sheet; sheet = sheet->next)
        if (to_upper(sheet->letter) == wanted) return sheet;
    return nullptr;
}

Sheet* make_sheet(SheetClass* sheetClass, void* subject, RowArray* rows) {
    auto* sheet = alloc_record<Sheet>();
    if (!sheet) return nullptr;
    sheet->sheetClass = sheetClass;
    sheet->subject = subject;
    sheet->rows = rows;
    return sheet;
}

RowArray* make_row_array() {
    auto* rows = alloc_record<RowArray>();
    if (rows) rows->last = -1;
    return rows;
}

void free_sheet(Sheet* sheet) {
    if (sheet && sheet->letter == 0) release(sheet);
}

int row_limit(const Sheet* sheet) { return sheet && sheet == rule_sheet ? RULE_ROW_LIMIT : ROW_SLOTS; }

int sheet_recount(Sheet* sheet) {
    RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows) return -1;
    int last = rows->last;
    if (last >= ROW_SLOTS) last = ROW_SLOTS - 1;
    while (last >= 0 && !rows->slots[last]) --last;
    rows->last = static_cast<int16_t>(last);
    return last;
}

void* sheet_get_row(const Sheet* sheet, int index) {
    const RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows || index < 0 || index > rows->last || index >= ROW_SLOTS) return nullptr;
    return rows->slots[index];
}

int sheet_set_row(Sheet* sheet, void* object, int index) {
    if (!sheet || !sheet->rows || index < 0 || index >= row_limit(sheet)) return 0;
    RowArray* rows = sheet->rows;
    rows->slots[index] = object;
    if (object && index > rows->last) rows->last = static_cast<int16_t>(index);
    return 1;
}

void sheet_insert_rows(Sheet* sheet, void* object, int index, int count) {
    RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows || index < 0 || index >= ROW_SLOTS || count < 1) return;
    // Rows pushed past the last slot would be lost; callers check the limit
    // first, and the move stops at the last slot so memory stays sound.
    for (int from = rows->last; from >= index; --from) {
        int to = from + count;
        if (to < ROW_SLOTS) rows->slots[to] = rows->slots[from];
    }
    for (int i = index; i < index + count && i < ROW_SLOTS; ++i) rows->slots[i] = nullptr;
    if (rows->last >= index) {
        int last = rows->last + count;
        rows->last = static_cast<int16_t>(last < ROW_SLOTS ? last : ROW_SLOTS - 1);
    }
    rows->slots[index] = object;
    if (object && index > rows->last) rows->last = static_cast<int16_t>(index);
}

void* sheet_remove_rows(Sheet* sheet, int index, int count) {
    RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows || index < 0 || index > rows->last || count < 1) return nullptr;
    void* removed = rows->slots[index];
    int last = rows->last;
    for (int from = index + count; from <= last; ++from) rows->slots[from - count] = rows->slots[from];
    int freed = last - count + 1;
    if (freed < index) freed = index;
    for (int i = freed; i <= last; ++i) rows->slots[i] = nullptr;
    int new_last = last - count;
    rows->last = static_cast<int16_t>(new_last > index - 1 ? new_last : index - 1);
    return removed;
}

void sheet_clear_rows(Sheet* sheet) {
    if (!sheet || !sheet->rows) return;
    std::memset(sheet->rows->slots, 0, sizeof sheet->rows->slots);
    sheet->rows->last = -1;
}

int sheet_index_of(const Sheet* sheet, const void* object) {
    const RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows) return -1;
    for (int i = 0; i < ROW_SLOTS; ++i)
        if (rows->slots[i] == object) return i;
    return -1;
}
