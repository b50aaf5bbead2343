// Sheets, their classes, rows and fields.
//
// Everything the user sees and edits is a sheet: a numbered list of rows, each
// row an object shown through a fixed set of fields. The variable (v), rule (r)
// and unit (u) sheets live for the whole run and are found by their letter;
// variable subsheets and the disk index are made on demand and have none. What
// differs between kinds of sheet sits in a SheetClass: its title, its columns
// and form fields (FieldDescriptors), two remembered cursors and a table of
// operations the rest of the program calls without knowing the kind. A
// SheetView is one window's view of a sheet and holds the cursor.
//
// Row objects are untyped pointers: a Variable on the variable sheet, a
// RuleRow on the rule sheet, a UnitRow on the unit sheet, a DiskIndexRow on
// the disk index. Sheets, row arrays and views come from the arena; the class
// records and the field tables are static and live for the whole run.
#pragma once

#include <cstdint>

#include "engine/core/names.h"
#include "engine/core/text.h"
#include "engine/core/variable.h"
#include "engine/rules/graph.h"

struct Sheet;
struct SheetView;

// How a field's text is validated before its accept runs. Kinds 3 and below
// are edited by a single keystroke, the others as a line.
enum FieldKind : int16_t {
    StatusLetters = 2,  // a status field, edited by a single keystroke
    RuleText = 4,       // the text of a rule; the parser validates it inside accept
    InputValue = 5,     // a number, an expression of numbers, or a symbolic value
    PlainNumber = 6,    // a value that must be numeric
    VariableName = 7,   // must be a valid name
    OutputOnly = 8,     // never typed into ("Field reserved for output")
    UnitName = 9,       // any text, interned
    CommentText = 10,   // free text
};

// Appends the field's text for the row object (never null) to the buffer,
// padded with blanks or cut to `width` characters; -1 means no limit (used for
// editing, model files and the status line).
using FieldDraw = void (*)(void* row, TextBuffer* text, int width);
// Stores the edited text (cursor at 0) into the row object; 0 or a message number.
using FieldAccept = int (*)(TextBuffer* text, void* row);

// One column or form field.
struct FieldDescriptor {
    int16_t rightEdge;   // columns: screen column just past the blank separator
    FieldDraw draw;
    FieldAccept accept;  // nullptr for fields that cannot be typed into
    FieldKind kind;
    unsigned char letter;  // names the field on the status line and in model files
};

// A cursor a class remembers for the upper (or only) window and the lower one.
struct SavedCursor {
    int32_t row;
    int16_t formMode;
    int16_t column;
};

// The operations and fields of one kind of sheet. Every operation may be null;
// callers check first.
struct SheetClass {
    const char* title;  // "VARIABLE SHEET " etc.; null where drawTitle composes it
    void (*action)();   // the "!" key; solve on the variable and rule sheets
    int16_t formFieldCount;
    FieldDescriptor* formFields;
    int16_t columnCount;
    FieldDescriptor* columns;
    SavedCursor upperCursor;
    SavedCursor lowerCursor;
    // 1. A new empty row object, or null when memory is short.
    void* (*createRow)();
    // 2. Releases a row object that has been taken off the sheet.
    void (*freeRow)(void* row);
    // 3. A new Sheet showing the row object in detail, or null.
    Sheet* (*openSubsheet)(void* row);
    // 4. Marks for redraw every visible row of the view that shows the object.
    void (*markRowsShowing)(SheetView* view, Sheet* sheet, void* object);
    // 5. Run after an object of the sheet changed, instead of the plain redraw.
    void (*rowChanged)(Sheet* sheet, void* object);
    // 6. Appends the composed title (used instead of `title`).
    void (*drawTitle)(Sheet* sheet, TextBuffer* text);
    // 7. Clears the data of the sheet's subject ("Reset current sheet" on a subsheet).
    void (*resetSubject)(Sheet* sheet);
    // 8. Appends the header of column `index`, or the label of form field `index`.
    void (*fieldTitle)(int isFormField, int index, TextBuffer* text);
};

// The row limits live with the large-models setting (model_limits.h):
// ROW_SLOTS and RULE_ROW_LIMIT are the limits while it is off.
#include "engine/model/model_limits.h"

// The rows of a sheet. Empty slots between used ones are allowed; `last` may
// be stale after a slot was cleared, so counts go through sheet_recount.
// The first ROW_SLOTS slots are kept inside the record; a sheet that needs
// more (large models) moves them to a block of its own that doubles as it
// grows, so a small sheet costs what it always did.
struct RowArray {
    int32_t last;      // index of the last used slot, -1 when empty
    int32_t capacity;  // slots that `slots` holds: ROW_SLOTS, or more once grown
    void** slots;      // inlineSlots, or a grown block from the arena
    void* inlineSlots[ROW_SLOTS];
};

struct Sheet {
    Sheet* next;             // next lettered sheet in the sheet list
    unsigned char letter;    // 'v', 'r', 'u'; 0 for subsheets and the disk index
    SheetClass* sheetClass;
    RowArray* rows;          // null for a variable subsheet, and once its subject is deleted
    void* subject;           // the sheet itself for lettered sheets; a subsheet's Variable;
                             // null once that variable's row was deleted (edits refused, 57)
};

// One window's view of a sheet (plus one per subsheet entered over it).
struct SheetView {
    SheetView* below;        // the view this one was pushed over; null for a window's base view
    int32_t row;             // cursor row (table mode) or cursor form field (form mode)
    int32_t firstRow;        // first row on screen
    int16_t top;             // first screen line of the window (2 or 13)
    int16_t height;          // screen lines of the window (22, or 11 each for two)
    int16_t formMode;        // 1 while the view shows the subject's form fields
    int16_t column;          // cursor column (table mode)
    int16_t firstFormField;  // first form field on screen
    int16_t headerLines;     // lines between the title line and the first row line
    Sheet* sheet;
};

// The unit sheet's row: x in `from` equals x * multiplyBy + addOffset in `to`.
struct UnitRow {
    NameEntry* from;
    NameEntry* to;
    double multiplyBy;  // 1.0 in a new row
    double addOffset;   // 0.0 in a new row
    int16_t busy;       // set while the row takes part in a conversion search or propagation
};

// One entry of the disk index.
struct DiskIndexRow {
    unsigned char selection;  // ' ', '1'..'9', or 'D' for a directory
    TextBuffer* name;         // the path as composed for the search; directories end with "/"
    uint32_t dateTime;        // DOS date in the high 16 bits, time in the low 16 bits
    uint32_t size;            // bytes
};

// ---- Globals -------------------------------------------------------------

extern Sheet* sheet_list;  // lettered sheets, newest first: u, r, v after start-up
extern Sheet* variable_sheet;
extern Sheet* rule_sheet;
extern Sheet* unit_sheet;
extern SheetClass variable_sheet_class;
extern SheetClass rule_sheet_class;
extern SheetClass unit_sheet_class;
extern SheetClass* subsheet_class;
extern SheetClass* disk_index_class;

extern SheetView* current_view;  // where keys act
extern SheetView* other_view;    // the other window's view; null with one window
extern SheetView* spare_view;    // temporary current view while marking a range or loading
extern int16_t window_switch_flag;  // flips on every window switch

// Raised by store_in_current_row: the row was replaced / cleared. The accept
// pipeline resets both before each accept and reads them after it.
extern int16_t row_replaced;
extern int16_t row_cleared;

// The storage command the disk index serves, which its title names: "+" load,
// "/" save, "0" delete. Set before the disk index is shown.
extern unsigned char disk_index_command;

// 1 except while a value text is evaluated (an expression typed into a value
// field or given to Examine): then list_variable lists nothing.
extern int16_t auto_listing;

// ---- Start-up --------------------------------------------------------------

// Builds the classes and the v, r, u sheets (in that order, so the list reads
// u, r, v), the subsheet and disk-index classes, and the two start-up views:
// the current view on the variable sheet at full height, and the spare view.
// Nothing is painted. Returns 0 when memory is exhausted. Calling it again
// starts over (tests call it after heap_reset).
int sheets_init();

// ---- Sheet list and lookup -------------------------------------------------

// The first sheet of the list whose letter equals the character, both
// upper-cased ("a" to "z" only); null if none.
Sheet* find_sheet(int letter);

// A new unlettered sheet (subsheets, the disk index); null when memory is short.
Sheet* make_sheet(SheetClass* sheetClass, void* subject, RowArray* rows);

// A new empty RowArray (last -1); null when memory is short.
RowArray* make_row_array();
// Frees a RowArray from make_row_array and its grown slot block (not the
// row objects); null is ignored.
void free_row_array(RowArray* rows);

// Frees an unlettered sheet made by make_sheet (not its rows or subject).
void free_sheet(Sheet* sheet);

// The rows a sheet may hold: with large models off 16 on the rule sheet and
// 32 elsewhere, with it on LARGE_ROW_LIMIT everywhere (model_limits.h).
int row_limit(const Sheet* sheet);

// Makes room for `count` slots (index 0 to count-1) in the sheet's rows.
// Returns 1, or 0 (the sheet unchanged) for a null RowArray, a count above
// the sheet's row limit, or when memory is short.
int sheet_reserve_rows(Sheet* sheet, int count);

// ---- Rows of a sheet (a null RowArray behaves as an empty one) ---------------

// Lowers `last` to the highest non-empty slot (-1 if none) and returns it.
int sheet_recount(Sheet* sheet);
// The object in the slot, or null when the index is above `last` or negative.
void* sheet_get_row(const Sheet* sheet, int index);
// Stores the object (null clears the slot); refused for a null RowArray, an
// index outside 0..row_limit-1, or when the rows must grow and memory is
// short (the sheet then unchanged). Returns 1 when stored.
int sheet_set_row(Sheet* sheet, void* object, int index);
// Moves rows index..last down by count, clears index+1..index+count-1 and puts
// the object (null leaves it empty) at index. Callers check the row limit
// first. Returns 1, or 0 with the sheet unchanged when the rows had to grow
// and memory is short (or the arguments are out of range).
int sheet_insert_rows(Sheet* sheet, void* object, int index, int count);
// Takes rows index..index+count-1 out, closing the gap; returns the object that
// was at index. Frees nothing. Nothing changes when index is above `last`.
void* sheet_remove_rows(Sheet* sheet, int index, int count);
// All slots null, last -1.
void sheet_clear_rows(Sheet* sheet);
// The lowest index whose slot holds the object, or -1.
int sheet_index_of(const Sheet* sheet, const void* object);

// ---- Relative to the current view's cursor ----------------------------------

// In form mode the sheet's subject; otherwise the object in the cursor row (may be null).
void* current_row_object();
// In form mode the form field at `row`; otherwise the column at `column`.
FieldDescriptor* current_field();
// The field the view's cursor is on (as current_field, for any view).
FieldDescriptor* view_field(const SheetView* view);
// Stores the object at the current view's cursor row (sheet_set_row rules)
// and raises row_replaced; storing null also raises row_cleared.
int store_in_current_row(void* object);

// ---- The variable sheet and the parser ------------------------------------------

// Puts a variable the parser met on the variable sheet: while auto_listing is
// on and the variable is not yet listed, it goes to `last` + 1 (refused past
// the sheet's row limit) and, when `redraw` is not 0, the rows showing it are redrawn.
// Returns the variable's row number (index + 1) when it was already listed,
// else 0.
int list_variable(Variable* variable, int redraw);

// ---- Change notification -------------------------------------------------------
// These are the windows' (sheets/redraw.cpp); the engine reaches them only
// through display_hooks (sheets/display_hooks.h).

// Run after a row object of the sheet changed: inside a redraw batch, calls the
// class's rowChanged if it has one, else marks the lines showing the object in
// both windows; the outermost batch end draws what is marked.
void object_changed(void* object, Sheet* sheet);
// Marks, in the current and the other window, the lines showing the object:
// the whole view for a subsheet of it, the class's markRowsShowing where there
// is one, else every visible row holding it. Used by rowChanged operations.
void mark_views_showing(Sheet* sheet, void* object);
void begin_redraw_batch();
void end_redraw_batch();

// ---- Status line ------------------------------------------------------------------

// Appends the current field's title (column header, or form label in form mode).
void append_current_field_title(TextBuffer* text);
// Appends the current field's content as the status line shows it: numeric
// fields (kinds 5, 6, 8) in full precision cut to `number_width`, the others
// without limit. Nothing for an empty row or a lost subject.
void append_current_field_content(TextBuffer* text, int number_width);
