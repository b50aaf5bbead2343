// The solve command with memory running out at each of its allocations in
// turn, for a direct model and for iterated models (guesses and first
// guesses). Every failure ends the solve cleanly: it either finishes as a
// solve with memory to spare would, or a rule shows "Out of memory"; the
// rules are equations again, everything the solve took is given back, and
// the next solve gives what a clean one gives.
#include <string>
#include <vector>

#include "engine/eval/kernel.h"
#include "engine/storage/storage_fixture.h"

namespace {

struct Field {
    const char* variable;
    char letter;  // 'i' Input, 's' Status, 'f' First Guess (on the subsheet)
    const char* text;
};

struct Model {
    const char* why;
    std::vector<const char*> rules;
    std::vector<Field> fields;
    bool iterates;
};

const Model MODELS[] = {
    {"direct", {"y = 3*x", "z = y^2 + x", "w = SQRT(z) + MAX(x, y, z)"}, {{"x", 'i', "2"}}, false},
    {"guesses", {"x^2 + y^2 = 25", "x - y = 1", "s = x + y"}, {{"x", 'i', "1"}, {"x", 's', "g"}, {"y", 'i', "1"}, {"y", 's', "g"}}, true},
    {"first guess", {"x^3 + x = 10", "y = 2*x"}, {{"x", 'f', "1"}}, true},
};

class SolveOutOfMemory : public StorageTest {
protected:
    void build(const Model& model) {
        fresh_program();
        for (size_t i = 0; i < model.rules.size(); ++i)
            ASSERT_EQ(enter('r', static_cast<int>(i), 'r', model.rules[i]), 0) << model.rules[i];
        for (const Field& f : model.fields) {
            int row = sheet_index_of(variable_sheet, variable(f.variable));
            ASSERT_GE(row, 0) << f.variable;
            int result = f.letter == 'f' ? enter_form(row, 'f', f.text) : enter('v', row, f.letter, f.text);
            ASSERT_EQ(result, 0) << f.variable << " " << f.letter;
        }
    }

    static bool some_rule_out_of_memory() {
        for (int i = 0; i <= sheet_recount(rule_sheet); ++i) {
            auto* r = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
            if (r && r->status == ERR_OUT_OF_MEMORY) return true;
        }
        return false;
    }

    static void expect_equations() {
        for (int i = 0; i <= sheet_recount(rule_sheet); ++i) {
            auto* r = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
            if (r) {
                EXPECT_EQ(r->residualNode, nullptr) << "rule " << i + 1;
            }
        }
    }
};

TEST_F(SolveOutOfMemory, EveryAllocationOfASolve) {
    for (const Model& model : MODELS) {
        build(model);
        unsigned long start = heap_allocation_count();
        solve_command();
        const unsigned long allocations = heap_allocation_count() - start;
        const std::string solved = describe_model();
        ASSERT_EQ(solve_pending, 0) << model.why;

        int shown = 0;
        for (unsigned long n = 0; n < allocations; ++n) {
            SCOPED_TRACE(std::string(model.why) + ", allocation " + std::to_string(n));
            build(model);
            const std::size_t before = heap_free_blocks();
            heap_fail_after(static_cast<long>(n));
            solve_command();
            heap_fail_after(-1);
            expect_equations();
            EXPECT_EQ(heap_free_blocks(), before);
            if (describe_model() == solved) continue;
            // A failed solve says so (the status line keeps asking for F9),
            // and leaves inputs and guesses as they were.
            EXPECT_EQ(solve_pending, 1);
            shown += some_rule_out_of_memory();
            solve_command();
            EXPECT_EQ(describe_model(), solved);
            EXPECT_EQ(heap_free_blocks(), before);
        }
        // The residual arrays of an iteration: their rules say "Out of memory".
        if (model.iterates) {
            EXPECT_GT(shown, 0) << model.why;
        }
    }
}

}  // namespace
