// Save then load gives the same model: random models built through the
// sheets' own field operations (typed rules, values, statuses, units,
// comments, first guesses, blanked names and rows, unit rows) are saved,
// loaded into a fresh program and saved again. The second file must be the
// first byte for byte, and every sheet must show what it showed.
//
// One difference is by design: a variable without a name cannot be a guess
// (the status "G" needs a name, and the reader refuses it), so an unnamed
// variable left holding a guess (its name blanked) is written, and comes
// back, as an input with the same value.
#include <random>

#include "engine/storage/storage_fixture.h"

namespace {

struct Operation {
    char sheet;     // 'v', 'r', 'u', or 'f' for the variable subsheet's form
    int rows;       // the rows it picks from
    char field;
    std::vector<const char*> texts;
};

const std::vector<Operation> operations = {
    {'r', 6, 'r', {"y = 3*x", "a = b + c", "z = 2*y", "area = w * h", "k = x^2 - 1", ""}},
    {'r', 6, 's', {"C", "c"}},
    {'v', 6, 'n', {"x", "y", "z", "a", "w", "speed", "", "", ""}},
    {'v', 8, 'i', {"5", "2.5e3", "'red", "", "1/3", "-0.125", "1e-300"}},
    {'v', 6, 's', {"G", "G", "I", "O", "B", " ", "g"}},
    {'v', 6, 's', {"G"}},
    {'v', 8, 'u', {"ft", "in", "m", "", "km/h"}},
    {'v', 8, 'c', {"a note", "", "  two  blanks", "tab\there"}},
    {'f', 8, 'f', {"3", "0.1", "", "-7"}},
    {'f', 8, 'u', {"ft", "m", ""}},
    {'f', 8, 'd', {"in", "cm", ""}},
    {'u', 4, 'f', {"ft", "m", "in", ""}},
    {'u', 4, 't', {"in", "cm", "ft", ""}},
    {'u', 4, 'm', {"12", "100", "0.3048", "", "2/3"}},
    {'u', 4, 'a', {"32", "", "-273.15"}},
};

class RoundTrip : public StorageTest {
protected:
    // Applies `count` random operations; the outcome of each is whatever the
    // sheets make of it (refusals included).
    void build_random_model(std::mt19937& random, int count) {
        for (int i = 0; i < count; ++i) {
            const Operation& op = operations[random() % operations.size()];
            int row = static_cast<int>(random() % op.rows);
            const char* text = op.texts[random() % op.texts.size()];
            if (op.sheet == 'f') {
                if (sheet_get_row(variable_sheet, row)) enter_form(row, op.field, text);
            } else {
                enter(op.sheet, row, op.field, text);
            }
        }
        sheet_command("vru"[random() % 3]);
        if (random() % 2) switch_window();
    }

    // An unnamed variable holding a guess holds it as an input (see above).
    // Returns how many there were.
    static int unnamed_guesses_become_inputs() {
        int count = 0;
        int last = sheet_recount(variable_sheet);
        for (int i = 0; i <= last; ++i) {
            auto* v = static_cast<Variable*>(sheet_get_row(variable_sheet, i));
            if (v && !v->name && v->value->type == VALUE_GUESS) {
                v->value->type = VALUE_INPUT;
                ++count;
            }
        }
        return count;
    }
};

TEST_F(RoundTrip, SaveThenLoadGivesTheSameModel) {
    int nonempty = 0;
    int unnamed_guesses = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        fresh_program();
        build_random_model(random, 10 + static_cast<int>(seed % 40));
        ASSERT_EQ(save("FIRST.QV"), 1) << "seed " << seed;
        unnamed_guesses += unnamed_guesses_become_inputs();
        const std::string model = describe_model();
        const std::string windows = describe_windows();
        const std::string first = file_bytes("FIRST.QV");
        nonempty += model != "=v\n=u\n=r\n";

        fresh_program();
        ASSERT_EQ(load("FIRST.QV"), LOAD_COMPLETE) << "seed " << seed << "\n" << first;
        EXPECT_EQ(load_warning, 0) << "seed " << seed;
        ASSERT_EQ(save("SECOND.QV"), 1);
        EXPECT_EQ(file_bytes("SECOND.QV"), first) << "seed " << seed;
        EXPECT_EQ(describe_model(), model) << "seed " << seed << "\n" << first;
        EXPECT_EQ(describe_windows(), windows) << "seed " << seed;
        if (HasFailure()) break;
    }
    EXPECT_GT(nonempty, 140);
    EXPECT_GT(unnamed_guesses, 0) << "the models include unnamed guesses";
    RecordProperty("unnamed_guesses", unnamed_guesses);
}

TEST_F(RoundTrip, AnUnnamedGuessIsWrittenAsAnInputAndLoadsBack) {
    ASSERT_EQ(enter('v', 0, 'n', "rate"), 0);
    ASSERT_EQ(enter('v', 0, 'i', "4"), 0);
    ASSERT_EQ(enter('v', 0, 's', "G"), 0);
    ASSERT_EQ(enter('r', 0, 'r', "y = 2*rate"), 0);
    ASSERT_EQ(enter('v', 0, 'n', ""), 0);  // the name blanked: the guess stays with the row
    auto* unnamed = static_cast<Variable*>(sheet_get_row(variable_sheet, 0));
    ASSERT_EQ(unnamed->name, nullptr);
    ASSERT_EQ(unnamed->value->type, VALUE_GUESS);
    ASSERT_EQ(save("G.QV"), 1);
    std::string bytes = file_bytes("G.QV");
    EXPECT_NE(bytes.find("#1\r\n:n\r\n\r\n:v\r\n4\r\n:s\r\ni\r\n"), std::string::npos) << bytes;
    fresh_program();
    ASSERT_EQ(load("G.QV"), LOAD_COMPLETE);  // the rules after it are read too
    ASSERT_NE(sheet_get_row(rule_sheet, 0), nullptr);
    auto* loaded = static_cast<Variable*>(sheet_get_row(variable_sheet, 0));
    EXPECT_EQ(loaded->value->type, VALUE_INPUT);
    EXPECT_EQ(loaded->value->number, 4.0);
}

}  // namespace
