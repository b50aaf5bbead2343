// What the fields of each sheet show for their row objects, and the status
// line's view of the current field.
#include "screen/windows/sheet_fixture.h"

namespace {

// Looks up field descriptors by their letter, so that tests do not depend on the order of a
// sheet's columns.
class FieldDraw : public SheetFixture {
protected:
    // This is a linear search over the class's columns, and it returns nullptr when no column has
    // the letter.
    const FieldDescriptor* column(SheetClass* c, unsigned char letter) {
        for (int i = 0; i < c->columnCount; ++i)
            if (c->columns[i].letter == letter) return &c->columns[i];
        return nullptr;
    }
    // This does the same search, over the subsheet's form fields instead of a sheet's columns.
    const FieldDescriptor* form(unsigned char letter) {
        for (int i = 0; i < subsheet_class->formFieldCount; ++i)
            if (subsheet_class->formFields[i].letter == letter) return &subsheet_class->formFields[i];
        return nullptr;
    }
};

TEST_F(FieldDraw, VariableStatusWordsAndTheirTwoCharacterForm) {
    struct Case {
        int16_t type;
        const char* full;
        const char* column;
    } cases[] = {
        {VALUE_GUESS, " Guess", " G"},         {VALUE_ERROR, " > Error", " >"},
        {VALUE_FAILED, " > Error", " >"},      {VALUE_OVERDEFINED, " > Overdefined", " >"},
        {VALUE_OVERDEFINED_INPUT, " > Overdefined", " >"}, {VALUE_INPUT, " ", "  "},
        {VALUE_COMPUTED, " ", "  "},           {VALUE_UNKNOWN, " ", "  "},
    };
    Variable* x = named("x");
    const FieldDescriptor* status = column(&variable_sheet_class, 's');
    for (const Case& c : cases) {
        x->value->type = c.type;
        // A width of -1 gives the full status word, and a width of 2 gives the column form.
        // Several value types share one text, for example both kinds of error show " > Error".
        EXPECT_EQ(drawn(status, x, -1), c.full) << c.type;
        EXPECT_EQ(drawn(status, x, 2), c.column) << c.type;
    }
}

TEST_F(FieldDraw, InputAndOutputShowOnlyTheirOwnValueTypes) {
    struct Case {
        int16_t type;
        const char* input;
        const char* output;
    } cases[] = {
        {VALUE_INPUT, "2.5", ""},  {VALUE_GUESS, "2.5", ""},    {VALUE_OVERDEFINED_INPUT, "2.5", ""},
        {VALUE_COMPUTED, "", "2.5"}, {VALUE_ERROR, "", "2.5"}, {VALUE_OVERDEFINED, "", "2.5"},
        {VALUE_UNKNOWN, "", ""},    {VALUE_FAILED, "", ""},
    };
    Variable* x = named("x", 2.5);
    for (const Case& c : cases) {
        x->value->type = c.type;
        // The Input column shows the value only for input, guess and overdefined-input types.
        // Output shows it only for computed, error and overdefined, and unknown and failed show
        // nothing in either.
        EXPECT_EQ(drawn(column(&variable_sheet_class, 'i'), x, -1), c.input) << c.type;
        EXPECT_EQ(drawn(column(&variable_sheet_class, 'o'), x, -1), c.output) << c.type;
    }
}

TEST_F(FieldDraw, ValuesFitTheirWidthAndFullPrecisionShowsAllDigits) {
    Variable* x = named("x", 3.141592653589793, VALUE_INPUT);
    const FieldDescriptor* input = column(&variable_sheet_class, 'i');
    // At width 9 the value is rounded to fit, to 3.1415927. Unlimited width gives 15 significant
    // digits, and full_precision gives 16.
    EXPECT_EQ(drawn(input, x, 9), "3.1415927");
    EXPECT_EQ(drawn(input, x, -1), "3.14159265358979");
    full_precision = 1;
    EXPECT_EQ(drawn(input, x, -1), "3.141592653589793");
    // full_precision is reset so that later tests see its default.
    full_precision = 0;
}

TEST_F(FieldDraw, UnitColumnFlagsAMissingCalculationOrDisplayUnit) {
    Variable* x = named("x");
    const FieldDescriptor* unit = column(&variable_sheet_class, 'u');
    EXPECT_EQ(drawn(unit, x, -1), "");
    x->displayUnit = intern_name_string("kg");
    // The "?" stands on the side of the missing unit. With only the display unit set the field
    // shows "?kg", and with only the calculation unit it shows "g?".
    EXPECT_EQ(drawn(unit, x, -1), "?kg");
    x->calculationUnit = intern_name_string("g");
    // With both units set, only the display unit shows, padded to the width.
    EXPECT_EQ(drawn(unit, x, 9), "kg       ");
    x->displayUnit = nullptr;
    EXPECT_EQ(drawn(unit, x, -1), "g?");
}

TEST_F(FieldDraw, NameAndCommentAreCutToTheColumn) {
    Variable* x = named("velocity_of_light");
    x->comment = text_create(60);
    text_set(x->comment, "speed");
    // A longer name is cut at the width, and a shorter comment is padded with blanks to it.
    EXPECT_EQ(drawn(column(&variable_sheet_class, 'n'), x, 7), "velocit");
    EXPECT_EQ(drawn(column(&variable_sheet_class, 'c'), x, 8), "speed   ");
}

TEST_F(FieldDraw, SubsheetShowsFirstGuessAndBothUnitsApart) {
    Variable* x = named("x");
    // firstGuess starts as null, which shows as an empty field.
    EXPECT_EQ(drawn(form('f'), x, -1), "");
    x->firstGuess = alloc_record<double>();
    *x->firstGuess = 12;
    x->displayUnit = intern_name_string("in");
    EXPECT_EQ(drawn(form('f'), x, -1), "12");
    EXPECT_EQ(drawn(form('d'), x, -1), "in");
    EXPECT_EQ(drawn(form('u'), x, -1), "");
    x->value->type = VALUE_GUESS;
    // The subsheet's status field uses the full word, padded with blanks to 50.
    EXPECT_EQ(drawn(form('s'), x, 50), " Guess" + std::string(44, ' '));
}

TEST_F(FieldDraw, RuleStatusTextWithFailureMarkAndCancelledRules) {
    auto* rule = static_cast<RuleRow*>(rule_sheet_class.createRow());
    const FieldDescriptor* status = column(&rule_sheet_class, 's');
    rule->status = -5;
    // A negative status other than -2 shows "Unsatisfied" with a "*" mark, and 0 shows
    // "Satisfied". A positive status shows its error text behind ">". Width 1 keeps only the mark.
    EXPECT_EQ(drawn(status, rule, -1), "* Unsatisfied");
    EXPECT_EQ(drawn(status, rule, 1), "*");
    rule->status = 0;
    EXPECT_EQ(drawn(status, rule, -1), "  Satisfied");
    rule->status = 3;
    EXPECT_EQ(drawn(status, rule, -1), "> Division by zero");
    EXPECT_EQ(drawn(status, rule, 1), ">");
    rule->status = -2;
    EXPECT_EQ(drawn(status, rule, -1), "  Comment");
    rule->compiled = reinterpret_cast<RuleNode*>(rule);  // any graph marks a cancelled rule
    EXPECT_EQ(drawn(status, rule, -1), "Cancelled");
    rule->compiled = nullptr;
    rule->text = text_create(20);
    text_set(rule->text, "y = 3*x");
    EXPECT_EQ(drawn(column(&rule_sheet_class, 'r'), rule, 5), "y = 3");
}

TEST_F(FieldDraw, UnitFactorsAtTheirDefaultsShowEmpty) {
    auto* row = static_cast<UnitRow*>(unit_sheet_class.createRow());
    const FieldDescriptor* multiply = column(&unit_sheet_class, 'm');
    const FieldDescriptor* offset = column(&unit_sheet_class, 'a');
    // The row's default factors show as empty, padded with blanks to the width when one is given.
    EXPECT_EQ(drawn(multiply, row, 13), std::string(13, ' '));
    EXPECT_EQ(drawn(offset, row, -1), "");
    row->multiplyBy = 2.54;
    row->addOffset = -32;
    EXPECT_EQ(drawn(multiply, row, 13), "2.54         ");
    EXPECT_EQ(drawn(multiply, row, -1), "2.54");
    EXPECT_EQ(drawn(offset, row, -1), "-32");
    row->from = intern_name_string("in");
    EXPECT_EQ(drawn(column(&unit_sheet_class, 'f'), row, -1), "in");
}

TEST_F(FieldDraw, DiskIndexEntry) {
    // The row is zero-initialised so that only the fields set below count.
    DiskIndexRow entry{};
    entry.selection = ' ';
    entry.name = text_create(80);
    text_set(entry.name, "A.QV");
    // 5 March 1986, 9:07
    entry.dateTime = (((1986u - 1980u) << 9 | 3u << 5 | 5u) << 16) | (9u << 11 | 7u << 5);
    entry.size = 1234;
    SheetClass* c = disk_index_class;
    EXPECT_EQ(drawn(column(c, 'd'), &entry, -1), " 3-05-86 09:07");
    EXPECT_EQ(drawn(column(c, 'b'), &entry, -1), "1234");
    EXPECT_EQ(drawn(column(c, 'n'), &entry, -1), "A.QV");
    EXPECT_EQ(drawn(column(c, 's'), &entry, 1), " ");
    entry.selection = '2';
    EXPECT_EQ(drawn(column(c, 's'), &entry, 1), "2");
    entry.selection = 'D';
    // The selection 'D' marks a directory: "Directory" in full, "D" in one column, and an empty
    // size column.
    EXPECT_EQ(drawn(column(c, 's'), &entry, -1), "Directory");
    EXPECT_EQ(drawn(column(c, 's'), &entry, 1), "D");
    EXPECT_EQ(drawn(column(c, 'b'), &entry, -1), "");
}

TEST_F(FieldDraw, StatusLineTitleAndContentOfTheCurrentField) {
    Variable* x = named("x", 1.0 / 3, VALUE_COMPUTED);
    sheet_set_row(variable_sheet, x, 0);
    // Row 0 and column 3 make x's Output the current field.
    current_view->column = 3;
    TextBuffer* b = text_create(200);
    append_current_field_title(b);
    EXPECT_EQ(std::string(text_chars(b), b->length), "Output");
    text_clear(b);
    append_current_field_content(b, 73);
    // The content is padded to the requested width, 73 characters.
    ASSERT_EQ(b->length, 73);
    text_trim_right(b);
    EXPECT_EQ(std::string(text_chars(b), b->length), ".3333333333333333");
    // The current field's content is shown in full precision without changing the global flag.
    EXPECT_EQ(full_precision, 0);
    text_clear(b);
    // On an empty row nothing is appended, not even the padding.
    current_view->row = 1;  // an empty row shows nothing
    append_current_field_content(b, 73);
    EXPECT_EQ(b->length, 0);
}

}  // namespace
