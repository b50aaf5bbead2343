// The row store of a sheet and the sheet list.
//
// A RowArray holds its first 32 slots itself and a `last` index that may run
// ahead of the real last row after a slot was cleared; every count goes
// through sheet_recount. Stores beyond the sheet's row limit (16 rules on the
// rule sheet while large models are off) are refused here, so nothing else
// has to remember the limit when storing. With large models on, a store or
// an insertion past the slots held moves them to a block twice as large; a
// growth that finds no memory changes nothing.
#include <cstring>
#include <unordered_map>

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

namespace {

// Where each object stands in one large RowArray (the one looked in last),
// so that finding a variable's row does not scan twenty thousand rows for
// every name a rule uses. Stores of an object keep it up to date; anything
// else that moves or drops rows makes it build again at the next look.
struct RowIndex {
    const RowArray* rows = nullptr;
    std::unordered_map<const void*, int> at;  // the lowest row holding each object
    bool twice = false;  // some object stands in two rows
};
RowIndex row_index;

void forget_row_index(const RowArray* rows) {
    if (row_index.rows != rows) return;
    row_index.rows = nullptr;
    row_index.at.clear();
    row_index.twice = false;
}

void build_row_index(const RowArray* rows) {
    row_index.rows = rows;
    row_index.at.clear();
    row_index.twice = false;
    row_index.at.reserve(static_cast<std::size_t>(rows->last) + 1);
    for (int i = rows->last; i >= 0; --i) {
        if (!rows->slots[i]) continue;
        auto [place, added] = row_index.at.try_emplace(rows->slots[i], i);
        if (!added) {
            place->second = i;
            row_index.twice = true;
        }
    }
}

// Keeps the index true after `object` was stored at `index` over `old`.
void note_store(const RowArray* rows, const void* old, const void* object, int index) {
    if (row_index.rows != rows) return;
    if (old && old != object) {
        auto found = row_index.at.find(old);
        if (found != row_index.at.end() && found->second == index) {
            if (row_index.twice) {
                forget_row_index(rows);  // the object may stand further down as well
                return;
            }
            row_index.at.erase(found);
        }
    }
    if (!object || old == object) return;
    auto [place, added] = row_index.at.try_emplace(object, index);
    if (added) return;
    row_index.twice = true;
    if (place->second > index) place->second = index;
}

}  // namespace

RowArray* make_row_array() {
    auto* rows = alloc_record<RowArray>();
    if (!rows) return nullptr;
    forget_row_index(rows);
    rows->last = -1;
    rows->capacity = ROW_SLOTS;
    rows->slots = rows->inlineSlots;
    return rows;
}

void free_row_array(RowArray* rows) {
    if (!rows) return;
    forget_row_index(rows);
    if (rows->slots != rows->inlineSlots) release(rows->slots);
    release(rows);
}

namespace {

// Room for `count` slots: 1, or 0 with the array unchanged.
int reserve_slots(RowArray* rows, int count) {
    if (count <= rows->capacity) return 1;
    long grown = 2L * rows->capacity;
    if (grown < count) grown = count;
    if (grown > LARGE_ROW_LIMIT) grown = LARGE_ROW_LIMIT;
    auto** slots = static_cast<void**>(alloc_zeroed(static_cast<std::size_t>(grown) * sizeof(void*)));
    if (!slots) return 0;
    std::memcpy(slots, rows->slots, static_cast<std::size_t>(rows->capacity) * sizeof(void*));
    if (rows->slots != rows->inlineSlots) release(rows->slots);
    rows->slots = slots;
    rows->capacity = static_cast<int32_t>(grown);
    return 1;
}

}  // namespace

int sheet_reserve_rows(Sheet* sheet, int count) {
    if (!sheet || !sheet->rows || count > row_limit(sheet)) return 0;
    return reserve_slots(sheet->rows, count);
}

void free_sheet(Sheet* sheet) {
    if (sheet && sheet->letter == 0) release(sheet);
}

int row_limit(const Sheet* sheet) { return sheet_row_limit(sheet && sheet == rule_sheet); }

int sheet_recount(Sheet* sheet) {
    RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows) return -1;
    int last = rows->last;
    if (last >= rows->capacity) last = rows->capacity - 1;
    while (last >= 0 && !rows->slots[last]) --last;
    rows->last = last;
    return last;
}

void* sheet_get_row(const Sheet* sheet, int index) {
    const RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows || index < 0 || index > rows->last || index >= rows->capacity) return nullptr;
    return rows->slots[index];
}

int sheet_set_row(Sheet* sheet, void* object, int index) {
    if (!sheet || !sheet->rows || index < 0 || index >= row_limit(sheet)) return 0;
    RowArray* rows = sheet->rows;
    if (index >= rows->capacity) {
        if (!object) return 1;  // clearing a slot never held
        if (!reserve_slots(rows, index + 1)) return 0;
    }
    note_store(rows, rows->slots[index], object, index);
    rows->slots[index] = object;
    if (object && index > rows->last) rows->last = index;
    return 1;
}

int sheet_insert_rows(Sheet* sheet, void* object, int index, int count) {
    RowArray* rows = sheet ? sheet->rows : nullptr;
    int limit = row_limit(sheet);
    if (!rows || index < 0 || index >= (limit > rows->capacity ? limit : rows->capacity) || count < 1) return 0;
    // Room for every row moved down, within the sheet's limit: rows pushed
    // past it would be lost; callers check the limit first, and the move
    // stops at the last slot so memory stays sound.
    long wanted = (rows->last >= index ? rows->last : index) + 1L + count;
    if (wanted > limit) wanted = limit;
    if (wanted > rows->capacity && !reserve_slots(rows, static_cast<int>(wanted))) return 0;
    forget_row_index(rows);
    int slots = rows->capacity;
    for (int from = rows->last; from >= index; --from) {
        long to = static_cast<long>(from) + count;
        if (to < slots) rows->slots[to] = rows->slots[from];
    }
    for (int i = index; i < index + count && i < slots; ++i) rows->slots[i] = nullptr;
    if (rows->last >= index) {
        long last = static_cast<long>(rows->last) + count;
        rows->last = static_cast<int32_t>(last < slots ? last : slots - 1);
    }
    rows->slots[index] = object;
    if (object && index > rows->last) rows->last = index;
    return 1;
}

void* sheet_remove_rows(Sheet* sheet, int index, int count) {
    RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows || index < 0 || index > rows->last || count < 1) return nullptr;
    if (count > rows->last - index + 1) count = rows->last - index + 1;
    forget_row_index(rows);
    void* removed = rows->slots[index];
    int last = rows->last;
    for (int from = index + count; from <= last; ++from) rows->slots[from - count] = rows->slots[from];
    int freed = last - count + 1;
    if (freed < index) freed = index;
    for (int i = freed; i <= last; ++i) rows->slots[i] = nullptr;
    int new_last = last - count;
    rows->last = new_last > index - 1 ? new_last : index - 1;
    return removed;
}

void sheet_clear_rows(Sheet* sheet) {
    if (!sheet || !sheet->rows) return;
    RowArray* rows = sheet->rows;
    forget_row_index(rows);
    std::memset(rows->slots, 0, static_cast<std::size_t>(rows->capacity) * sizeof(void*));
    rows->last = -1;
}

int sheet_index_of(const Sheet* sheet, const void* object) {
    const RowArray* rows = sheet ? sheet->rows : nullptr;
    if (!rows) return -1;
    if (rows->last < ROW_SLOTS || !object) {
        for (int i = 0; i < rows->capacity; ++i)
            if (rows->slots[i] == object) return i;
        return -1;
    }
    if (row_index.rows != rows) build_row_index(rows);
    auto found = row_index.at.find(object);
    return found == row_index.at.end() ? -1 : found->second;
}
