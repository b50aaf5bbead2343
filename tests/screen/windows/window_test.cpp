// Windows on the headless screen: the start-up layout, scrolling, the cursor
// keys, window and sheet commands, subsheets and the deferred redraw.
#include <string>

#include "screen/terminal/keyboard.h"
#include "screen/terminal/screen_buffer.h"
#include "screen/windows/sheet_fixture.h"

namespace {

// Builds a string of count copies of a UTF-8 glyph; a count of zero or less gives an empty string.
std::string repeat(const char* glyph, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += glyph;
    return s;
}

// SetUp sets the title and heading line characters to these two cells, and the screen text reads
// them back as these glyphs.
const char* const DOUBLE_LINE = "\u2550";  // code page 437 0xCD
const char* const SINGLE_LINE = "\u2500";  // code page 437 0xC4

// A title row is 20 double lines, a blank, the title and double lines up to column 80: for "RULE
// SHEET " (11 characters) the rest is 80 - 21 - 11 = 48. Each title ends in a blank, so the line
// resumes after one space.
std::string title_row(const char* title) {
    int rest = 80 - 21 - static_cast<int>(std::string(title).size());
    return repeat(DOUBLE_LINE, 20) + " " + title + repeat(DOUBLE_LINE, rest);
}

// Each heading is followed by single lines across its column's width, and the parts add up to 80
// cells: 12 + 8 + 10 + 10 + 39 + 1. The headings start at columns 3, 13, 21, 31 and 41, where the
// row tests below find the values.
const std::string VARIABLE_HEADER = "St Input" + repeat(SINGLE_LINE, 4) + " Name" + repeat(SINGLE_LINE, 3) +
                                    " Output" + repeat(SINGLE_LINE, 3) + " Unit" + repeat(SINGLE_LINE, 5) +
                                    " Comment" + repeat(SINGLE_LINE, 31) + " ";
// 6 + 73 + 1 = 80 cells, so the rule heading spans the whole row.
const std::string RULE_HEADER = "S Rule" + repeat(SINGLE_LINE, 73) + " ";
// The unit heading's lines end at cell 48 (9 + 10 + 14 + 14 + 1), and the last 32 cells of the row
// are blank.
const std::string UNIT_HEADER = "From" + repeat(SINGLE_LINE, 5) + " To" + repeat(SINGLE_LINE, 7) + " Multiply By" +
                                repeat(SINGLE_LINE, 2) + " Add Offset" + repeat(SINGLE_LINE, 3) + " " +
                                std::string(32, ' ');

class Windows : public SheetFixture {
protected:
    // Fills the variable sheet with variables v1, v2, ... in rows 0..count-1.
    void list_variables(int count) {
        // Variable i+1 is an input with value i+1, so row 0 holds v1 = 1 and row 24 holds v25. Its
        // name shows at column 13, where the scrolling tests read it.
        for (int i = 0; i < count; ++i) {
            std::string name = "v";
            name += std::to_string(i + 1);
            sheet_set_row(variable_sheet, named(name.c_str(), i + 1, VALUE_INPUT), i);
        }
    }
    void keys(std::initializer_list<int> codes) {
        for (int key : codes) move_cursor(key);
    }
    void press(int key, int times) {
        for (int i = 0; i < times; ++i) move_cursor(key);
    }
    // The columns (first, width) that carry the highlight bar on a screen row.
    std::pair<int, int> bar_on(int row) {
        // Counts every cell whose attribute is the data or label attribute with its nibbles
        // swapped. It returns the first such cell and the total count, so it reads the bar
        // correctly only when the bar is one unbroken run. With no such cell it returns (-1, 0).
        int first = -1, width = 0;
        for (int c = 0; c < 80; ++c) {
            if (cell_attr(c, row) == swap_nibbles(attr_data) || cell_attr(c, row) == swap_nibbles(attr_label)) {
                if (first < 0) first = c;
                ++width;
            }
        }
        return {first, width};
    }
};

// The sheet area, rows 2 to 23, splits into two windows of 11 rows. Each window has a title row, a
// heading row and 9 data rows: rows 4 to 12 above and rows 15 to 23 below.
TEST_F(Windows, StartUpLayoutShowsVariablesAboveRules) {
    start_layout();
    refresh_view(other_view);
    refresh_view(current_view);
    place_cell_highlight();
    EXPECT_EQ(screen_text_row(2), title_row("VARIABLE SHEET "));
    EXPECT_EQ(screen_text_row(3), VARIABLE_HEADER);
    for (int row = 4; row <= 12; ++row) EXPECT_EQ(trimmed(row), "") << row;
    EXPECT_EQ(screen_text_row(13), title_row("RULE SHEET "));
    EXPECT_EQ(screen_text_row(14), RULE_HEADER);
    for (int row = 15; row <= 23; ++row) EXPECT_EQ(trimmed(row), "") << row;
    // Attribute runs read as attribute, then "x", then cell count. "02x80" is the whole row in
    // attribute 02.
    EXPECT_EQ(screen_attr_row(2), "02x80");
    EXPECT_EQ(screen_attr_row(14), "02x80");
    // The rule window is current; its cursor is on the Rule column of row 1.
    EXPECT_EQ(current_view->sheet, rule_sheet);
    EXPECT_EQ(other_view->sheet, variable_sheet);
    EXPECT_EQ(current_view->top, 13);
    EXPECT_EQ(current_view->height, 11);
    EXPECT_EQ(other_view->top, 2);
    EXPECT_EQ(other_view->height, 11);
    // Row 15 is the first rule row. The bar covers the Rule column, cells 2 to 78, in the swapped
    // attribute, with plain cells on either side.
    EXPECT_EQ(screen_attr_row(15), "03x2 30x77 03x1");
}

// Sheet row 0 appears on screen row 4, and sheet row 2 on screen row 6. An input's value shows
// under Input at column 3, while a computed variable's value shows under Output at column 21.
// Whole numbers are drawn without decimals.
TEST_F(Windows, RowsShowEachColumnAtItsPlace) {
    Variable* x = named("x", 2, VALUE_INPUT);
    x->displayUnit = intern_name_string("cm");
    x->calculationUnit = intern_name_string("cm");
    x->comment = text_create(80);
    text_set(x->comment, "the width");
    sheet_set_row(variable_sheet, x, 0);
    Variable* y = named("y", 6, VALUE_COMPUTED);
    sheet_set_row(variable_sheet, y, 2);
    refresh_view(current_view);
    EXPECT_EQ(trimmed(4), "   2         x                 cm        the width");
    EXPECT_EQ(trimmed(5), "");
    EXPECT_EQ(trimmed(6), "             y       6");
    EXPECT_EQ(screen_attr_row(4), "03x80");
}

// In the fixture's one full-height window there are 20 data rows, screen rows 4 to 23. Nineteen
// Downs put the cursor on v20 on the last line. The twentieth Down scrolls by exactly one row, so
// firstRow becomes 1 and v2 is the top line.
TEST_F(Windows, DownPastTheLastLineScrollsOneRow) {
    list_variables(25);
    refresh_view(current_view);
    press(KEY_DOWN, 19);
    EXPECT_EQ(current_view->firstRow, 0);
    EXPECT_EQ(trimmed(23).substr(13, 3), "v20");
    move_cursor(KEY_DOWN);
    EXPECT_EQ(current_view->row, 20);
    EXPECT_EQ(current_view->firstRow, 1);
    EXPECT_EQ(trimmed(4).substr(13, 2), "v2");
    EXPECT_EQ(trimmed(23).substr(13, 3), "v21");
    EXPECT_EQ(screen_text_row(3), VARIABLE_HEADER);
    // Up from the first row shown scrolls back.
    press(KEY_UP, 19);
    EXPECT_EQ(current_view->firstRow, 1);
    move_cursor(KEY_UP);
    EXPECT_EQ(current_view->firstRow, 0);
    EXPECT_EQ(trimmed(4).substr(13, 2), "v1");
    EXPECT_EQ(trimmed(23).substr(13, 3), "v20");
    EXPECT_EQ(headless_beeps(), 0);
}

// The rule sheet stops at row 15 and the variable sheet at row 31, and each key past a limit beeps
// once. Forty Downs from row 0 reach row 31 after 31 presses and beep for the other 9. Of the Home
// and Up that follow, exactly one beeps, making 11.
TEST_F(Windows, CursorStopsAtTheRowLimitOfEachSheet) {
    start_layout();
    press(KEY_DOWN, 15);
    EXPECT_EQ(current_view->row, 15);
    move_cursor(KEY_DOWN);
    EXPECT_EQ(current_view->row, 15);
    EXPECT_EQ(headless_beeps(), 1);
    switch_window();
    press(KEY_DOWN, 40);
    EXPECT_EQ(current_view->row, 31);
    EXPECT_EQ(headless_beeps(), 1 + 9);
    move_cursor(KEY_HOME);
    move_cursor(KEY_UP);
    EXPECT_EQ(current_view->row, 0);
    EXPECT_EQ(current_view->firstRow, 0);
    EXPECT_EQ(headless_beeps(), 11);
}

// The variable sheet cursor starts at column 1. Left stops at column 0, and Backtab beeps there
// too. Tab from column 1 lands on column 5, where a second Tab and a Right each beep, so 5 is the
// last column. Backtab then returns to column 0.
TEST_F(Windows, ColumnKeys) {
    struct Step {
        int key;
        int column;
        int beeps;
    } steps[] = {
        {KEY_LEFT, 0, 0},  {KEY_LEFT, 0, 1},    {KEY_BACKTAB, 0, 2}, {KEY_RIGHT, 1, 2},
        {KEY_TAB, 5, 2},   {KEY_TAB, 5, 3},     {KEY_RIGHT, 5, 4},   {KEY_BACKTAB, 0, 4},
    };
    for (const Step& s : steps) {
        move_cursor(s.key);
        EXPECT_EQ(current_view->column, s.column) << s.key;
        EXPECT_EQ(headless_beeps(), s.beeps) << s.key;
    }
    // Keys that move nothing, such as Enter or a letter, answer 0.
    EXPECT_EQ(move_cursor(KEY_ENTER), 0);
    EXPECT_EQ(move_cursor('a'), 0);
}

// PgDn and PgUp move by 18 rows. firstRow moves with them but is held between 0 and 12, where 12 =
// 31 - 19 lets the last of the 20 lines show row 31. So the first PgDn gives row 18 with firstRow
// 12, the second stops at the row limit 31, and PgUp gives 31 - 18 = 13 with firstRow 0. End goes
// to the last filled row (27), skipping the gap after row 2.
TEST_F(Windows, PageKeysMoveByAPageAndEndFindsTheLastRow) {
    refresh_view(current_view);
    move_cursor(KEY_PGDN);
    EXPECT_EQ(current_view->row, 18);
    EXPECT_EQ(current_view->firstRow, 12);
    move_cursor(KEY_PGDN);
    EXPECT_EQ(current_view->row, 31);
    EXPECT_EQ(current_view->firstRow, 12);
    move_cursor(KEY_PGUP);
    EXPECT_EQ(current_view->row, 13);
    EXPECT_EQ(current_view->firstRow, 0);
    move_cursor(KEY_END);
    EXPECT_EQ(current_view->row, 0);  // an empty sheet
    list_variables(3);
    sheet_set_row(variable_sheet, named("far"), 27);
    move_cursor(KEY_END);
    EXPECT_EQ(current_view->row, 27);
    EXPECT_TRUE(cursor_on_screen(current_view));
    EXPECT_EQ(trimmed(cursor_screen_line(current_view)).substr(13), "far");
    EXPECT_EQ(headless_beeps(), 0);
}

// Row 20 is just one line past the 20-line window, so End scrolls by one. A jump to row 29 is
// further off, so the cursor is placed on the eleventh line: firstRow 29 - 10 = 19.
TEST_F(Windows, AJumpToTheLineBelowTheWindowScrollsByOneLine) {
    list_variables(21);
    refresh_view(current_view);
    move_cursor(KEY_END);
    EXPECT_EQ(current_view->row, 20);
    EXPECT_EQ(current_view->firstRow, 1);
    EXPECT_EQ(trimmed(23).substr(13, 3), "v21");
    move_cursor(KEY_HOME);
    EXPECT_EQ(current_view->firstRow, 0);
    sheet_set_row(variable_sheet, named("far"), 29);
    move_cursor(KEY_END);  // further off: the window is laid out around the cursor
    EXPECT_EQ(current_view->firstRow, 29 - 10);
}

// With one window, '1', switch_window and 'x' each beep once and change nothing; the other view
// stays null.
TEST_F(Windows, OneWindowCommandAndSwitchBeepWithOneWindow) {
    EXPECT_EQ(window_command('1'), 0);
    EXPECT_EQ(headless_beeps(), 1);
    switch_window();
    EXPECT_EQ(headless_beeps(), 2);
    EXPECT_EQ(window_command('x'), 0);
    EXPECT_EQ(headless_beeps(), 3);
    EXPECT_EQ(other_view, nullptr);
}

// Switching swaps current and other and flips window_switch_flag, but the screen text is identical
// before and after. Only the bar moves: it goes to the Input column of the upper window (cells 3
// to 11) and leaves no cell of the rule row.
TEST_F(Windows, SwitchingWindowsMovesOnlyTheCursor) {
    start_layout();
    place_cell_highlight();
    std::string before = screen_text_dump();
    SheetView* rules = current_view;
    int16_t flag = window_switch_flag;
    switch_window();
    EXPECT_EQ(current_view->sheet, variable_sheet);
    EXPECT_EQ(other_view, rules);
    EXPECT_NE(window_switch_flag, flag);
    place_cell_highlight();
    EXPECT_EQ(screen_text_dump(), before);
    EXPECT_EQ(bar_on(4), (std::pair<int, int>{3, 9}));  // the Input column of row 1
    EXPECT_EQ(bar_on(15), (std::pair<int, int>{-1, 0}));
}

// The new window becomes current and the old one becomes other, each 11 rows high. Which half the
// new window takes depends on where the current window was.
TEST_F(Windows, WindowCommandOpensTheSheetBesideTheCurrentOne) {
    start_layout();
    // From the lower window the new window opens on top.
    ASSERT_EQ(window_command('U'), 0);
    EXPECT_EQ(current_view->sheet, unit_sheet);
    EXPECT_EQ(current_view->top, 2);
    EXPECT_EQ(other_view->sheet, rule_sheet);
    EXPECT_EQ(other_view->top, 13);
    EXPECT_EQ(screen_text_row(2), title_row("UNIT SHEET "));
    EXPECT_EQ(screen_text_row(3), UNIT_HEADER);
    EXPECT_EQ(screen_text_row(13), title_row("RULE SHEET "));
    // Back to one window: the current view takes the whole area.
    ASSERT_EQ(window_command('1'), 0);
    EXPECT_EQ(other_view, nullptr);
    EXPECT_EQ(current_view->top, 2);
    EXPECT_EQ(current_view->height, 22);
    EXPECT_EQ(screen_text_row(2), title_row("UNIT SHEET "));
    for (int row = 4; row <= 23; ++row) EXPECT_EQ(trimmed(row), "") << row;
    // From the top window the new one opens below.
    ASSERT_EQ(window_command('v'), 0);
    EXPECT_EQ(current_view->sheet, variable_sheet);
    EXPECT_EQ(current_view->top, 13);
    EXPECT_EQ(other_view->sheet, unit_sheet);
    EXPECT_EQ(other_view->height, 11);
}

// Each sheet class keeps one cursor for the upper window and one for the lower. sheet_command puts
// back the cursor that the chosen sheet's class holds for the current window's place. A sheet not
// yet shown there starts at row 0, column 1, so going back to the variables restores row 5, column
// 3. Sheet letters work in either case, and 'q' is no sheet letter, so it beeps.
TEST_F(Windows, EachClassRemembersTheCursorOfTheUpperAndTheLowerWindow) {
    current_view->row = 5;
    current_view->column = 3;
    sheet_command('r');
    EXPECT_EQ(current_view->sheet, rule_sheet);
    EXPECT_EQ(current_view->row, 0);
    EXPECT_EQ(current_view->column, 1);
    sheet_command('V');
    EXPECT_EQ(current_view->row, 5);
    EXPECT_EQ(current_view->column, 3);
    EXPECT_EQ(screen_text_row(2), title_row("VARIABLE SHEET "));
    // A view in the lower window keeps its own cursor.
    ASSERT_EQ(window_command('v'), 0);
    EXPECT_EQ(current_view->row, 0);
    EXPECT_EQ(current_view->column, 1);
    sheet_command('q');
    EXPECT_EQ(headless_beeps(), 1);
}

// In the full window the cursor sat on row 15 with firstRow 0. With only 9 data rows, row 15 would
// fall off the window, so firstRow becomes 11, leaving the cursor on the fifth line and v12 at the
// top.
TEST_F(Windows, TheCursorRowStaysOnScreenWhenAWindowHalves) {
    list_variables(20);
    press(KEY_DOWN, 15);
    ASSERT_EQ(window_command('r'), 0);
    SheetView* upper = other_view;
    EXPECT_EQ(upper->row, 15);
    EXPECT_TRUE(cursor_on_screen(upper));
    EXPECT_EQ(upper->firstRow, 15 - 4);
    EXPECT_EQ(trimmed(4).substr(13, 3), "v12");
}

// The variable window is current here. Entering row 2 makes an unnamed variable in that row and
// opens a form of 7 fields, one per screen row from row 3. Labels take cells 0 to 28 and values
// start at cell 29; the bar covers 50 of the value's 51 cells. Down stops at the seventh field,
// and Left beeps because the form has one column.
TEST_F(Windows, EnteringTheSubsheetOfAnEmptyRowMakesAVariable) {
    start_layout();
    switch_window();
    current_view->row = 2;
    ASSERT_EQ(enter_subsheet(), 0);
    auto* made = static_cast<Variable*>(sheet_get_row(variable_sheet, 2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, nullptr);
    EXPECT_EQ(current_view->sheet->subject, made);
    EXPECT_EQ(current_view->formMode, 1);
    EXPECT_EQ(current_view->row, 0);
    EXPECT_EQ(current_field()->letter, 's');
    EXPECT_EQ(screen_text_row(2), title_row("VARIABLE: "));
    const char* labels[] = {"Status:", "First Guess:", "Input Value:", "Output Value:",
                            "Display Unit:", "Calculation Unit:", "Comment:"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(trimmed(3 + i), labels[i]) << i;
    EXPECT_EQ(screen_attr_row(3), "02x29 03x51");
    place_cell_highlight();
    EXPECT_EQ(bar_on(3), (std::pair<int, int>{29, 50}));
    press(KEY_DOWN, 6);
    EXPECT_EQ(headless_beeps(), 0);
    move_cursor(KEY_DOWN);
    EXPECT_EQ(current_view->row, 6);
    EXPECT_EQ(headless_beeps(), 1);
    move_cursor(KEY_LEFT);
    EXPECT_EQ(headless_beeps(), 2);
}

// The subsheet is a new view linked to the base view through below. The title shows the variable's
// name, and the input value is drawn at column 29. Leaving restores the base view with its row and
// column, and a second leave beeps because no subsheet is open.
TEST_F(Windows, LeavingTheSubsheetReturnsToTheRowBelow) {
    Variable* x = named("speed", 3, VALUE_INPUT);
    sheet_set_row(variable_sheet, x, 1);
    current_view->row = 1;
    current_view->column = 4;
    SheetView* base = current_view;
    ASSERT_EQ(enter_subsheet(), 0);
    EXPECT_NE(current_view, base);
    EXPECT_EQ(current_view->below, base);
    EXPECT_EQ(screen_text_row(2), title_row("VARIABLE: speed "));
    EXPECT_EQ(trimmed(5), std::string("Input Value:") + std::string(17, ' ') + "3");
    leave_subsheet();
    EXPECT_EQ(current_view, base);
    EXPECT_EQ(current_view->row, 1);
    EXPECT_EQ(current_view->column, 4);
    EXPECT_EQ(screen_text_row(2), title_row("VARIABLE SHEET "));
    EXPECT_EQ(headless_beeps(), 0);
    leave_subsheet();
    EXPECT_EQ(headless_beeps(), 1);
}

// In the rule window, enter_subsheet answers 0 but only beeps: it opens no view and makes no rule.
TEST_F(Windows, OnlyTheVariableSheetHasSubsheets) {
    start_layout();
    EXPECT_EQ(enter_subsheet(), 0);
    EXPECT_EQ(headless_beeps(), 1);
    EXPECT_EQ(current_view->below, nullptr);
    EXPECT_EQ(sheet_get_row(rule_sheet, 0), nullptr);
}

// With its subject cleared, the subsheet answers 57 instead of opening another.
TEST_F(Windows, ASubsheetWithoutItsVariableRefusesToOpenAnother) {
    sheet_set_row(variable_sheet, named("x"), 0);
    ASSERT_EQ(enter_subsheet(), 0);
    current_view->sheet->subject = nullptr;  // its row was deleted
    EXPECT_EQ(enter_subsheet(), 57);
}

// When the subsheet cannot be made, the variable made for the row is taken out again, the sheet
// recounts as empty (-1), and the free block count matches the count before.
TEST_F(Windows, SubsheetWithoutMemoryLeavesTheRowEmpty) {
    std::size_t before = heap_free_blocks();
    heap_fail_after(2);  // the view and the variable, not the subsheet
    EXPECT_EQ(enter_subsheet(), 61);
    heap_fail_after(-1);
    EXPECT_EQ(sheet_recount(variable_sheet), -1);
    EXPECT_EQ(current_view->below, nullptr);
    EXPECT_EQ(heap_free_blocks(), before);
}

// Each round opens a lower variable window, enters a subsheet from it, and then closes that window
// from the rule window. After 200 rounds the free block count is unchanged.
TEST_F(Windows, ClosingTheOtherWindowFreesItsViewsAndSubsheets) {
    sheet_set_row(variable_sheet, named("x"), 0);
    sheet_command('r');
    std::size_t before = heap_free_blocks();
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(window_command('v'), 0);
        current_view->column = 2;
        ASSERT_EQ(enter_subsheet(), 0);
        switch_window();
        ASSERT_EQ(window_command('1'), 0);
        ASSERT_EQ(other_view, nullptr);
        ASSERT_EQ(current_view->sheet, rule_sheet);
        ASSERT_EQ(current_view->height, 22);
    }
    EXPECT_EQ(heap_free_blocks(), before);
    // The closed window's variable sheet cursor was kept for the lower window.
    EXPECT_EQ(variable_sheet_class.lowerCursor.column, 2);
    EXPECT_EQ(variable_sheet_class.upperCursor.column, 1);
}

// Outside a batch, object_changed redraws the object's row at once.
TEST_F(Windows, ChangedObjectsRedrawTheirRowsInBothWindows) {
    start_layout();
    Variable* x = named("x", 1, VALUE_INPUT);
    sheet_set_row(variable_sheet, x, 0);
    x->value->number = 42;
    object_changed(x, variable_sheet);
    EXPECT_EQ(trimmed(4), "   42        x");
    // Inside a batch nothing is drawn until the outermost batch ends.
    begin_redraw_batch();
    x->value->number = 7;
    object_changed(x, variable_sheet);
    EXPECT_EQ(trimmed(4), "   42        x");
    end_redraw_batch();
    EXPECT_EQ(trimmed(4), "   7         x");
}

// mark_views_showing inside a batch redraws, when the batch ends, the variable rows that use cm;
// x's unit column then shows "?cm".
TEST_F(Windows, ChangingAUnitRedrawsTheVariablesThatUseIt) {
    Variable* x = named("x", 1, VALUE_INPUT);
    NameEntry* cm = intern_name_string("cm");
    sheet_set_row(variable_sheet, x, 0);
    sheet_set_row(variable_sheet, named("y", 1, VALUE_INPUT), 1);
    refresh_view(current_view);
    x->displayUnit = cm;
    begin_redraw_batch();
    mark_views_showing(unit_sheet, cm);
    end_redraw_batch();
    EXPECT_EQ(trimmed(4), "   1         x                 ?cm");
}

// The subsheet is redrawn even though it sits in the other, non-current window.
TEST_F(Windows, ASubsheetIsRedrawnWholeWhenItsVariableChanges) {
    start_layout();
    Variable* x = named("x", 1, VALUE_INPUT);
    sheet_set_row(variable_sheet, x, 0);
    switch_window();
    ASSERT_EQ(enter_subsheet(), 0);
    switch_window();  // the rule window is current, the subsheet is the other window
    x->value->number = 9;
    object_changed(x, variable_sheet);
    EXPECT_EQ(trimmed(5), std::string("Input Value:") + std::string(17, ' ') + "9");
}

// After clear_screen, repaint draws both windows and the bar on the current rule row (cells 2 to
// 78).
TEST_F(Windows, RepaintRedrawsBothWindows) {
    start_layout();
    clear_screen();
    repaint();
    EXPECT_EQ(screen_text_row(2), title_row("VARIABLE SHEET "));
    EXPECT_EQ(screen_text_row(13), title_row("RULE SHEET "));
    EXPECT_EQ(bar_on(15), (std::pair<int, int>{2, 77}));
}

// The line characters are read at each draw. With plain ASCII the title row is 20 + 16 + 44 = 80
// cells.
TEST_F(Windows, PlainLineCharactersFromTheConfiguration) {
    title_line_char = '=';
    heading_line_char = '-';
    refresh_view(current_view);
    EXPECT_EQ(screen_text_row(2), std::string(20, '=') + " VARIABLE SHEET " + std::string(44, '='));
    EXPECT_EQ(screen_text_row(3).substr(0, 13), "St Input---- ");
}

// The mark runs from mark_start_row 1 to the cursor row 3, in column 1. Screen rows 5 to 7 show
// the Input cells 3 to 11 swapped, and rows 4 and 8 stay plain. A mark_column of -1 swaps whole
// rows.
TEST_F(Windows, AMarkedBlockShowsInInverseVideo) {
    list_variables(5);
    refresh_view(current_view);
    mark_active = 1;
    mark_start_row = 1;
    mark_start_form_mode = 0;
    mark_column = 1;
    current_view->row = 3;
    draw_rows(current_view);
    EXPECT_EQ(screen_attr_row(4), "03x80");
    for (int row = 5; row <= 7; ++row) EXPECT_EQ(screen_attr_row(row), "03x3 30x9 03x68") << row;
    EXPECT_EQ(screen_attr_row(8), "03x80");
    mark_column = -1;
    draw_rows(current_view);
    EXPECT_EQ(screen_attr_row(6), "30x80");
    mark_active = 0;
}

}  // namespace
