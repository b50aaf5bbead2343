// Window commands and subsheets with memory running out at each of their
// allocations in turn. A command either does what it does with memory to
// spare or answers "Out of memory" (61) with the model as it was and the
// windows as they were (a sheet letter closes the other window before it
// makes the new one: then the current window alone fills the sheet area).
// Afterwards the same command works, and undoing it leaves the arena as
// the same command and undo leave it when memory is plentiful.
#include <functional>
#include <string>

#include "engine/storage/storage_fixture.h"

namespace {

struct Command {
    const char* why;
    std::function<void()> setup;  // after the fresh program with its model
    std::function<int()> run;
    std::function<void()> undo;
    bool closes_other;  // a sheet letter with two windows open
};

class WindowOutOfMemory : public StorageTest {
protected:
    void build(const Command& c) {
        fresh_program();
        ASSERT_EQ(enter('r', 0, 'r', "y = 3*x"), 0);
        sheet_command('r');
        c.setup();
    }

    // The current window of a description, alone over the whole sheet area.
    static std::string alone(const std::string& windows) {
        std::string current = windows.substr(0, windows.find('\n') + 1);
        return "current top=2 height=22" + current.substr(current.find(" ["));
    }

    static void cursor_on_variable_row(int row) {
        sheet_command('v');
        current_view->formMode = 0;
        current_view->row = static_cast<int16_t>(row);
        current_view->column = 0;
    }
};

TEST_F(WindowOutOfMemory, EveryAllocationOfAWindowCommand) {
    const Command commands[] = {
        {"second window on the variables", [] {}, [] { return window_command('v'); }, [] { window_command('1'); }, true},
        {"second window on the units", [] {}, [] { return window_command('u'); }, [] { window_command('1'); }, true},
        {"subsheet of a variable", [] { cursor_on_variable_row(0); }, [] { return enter_subsheet(); },
         [] { leave_subsheet(); }, false},
        {"subsheet of an empty row", [] { cursor_on_variable_row(4); }, [] { return enter_subsheet(); },
         [] { leave_subsheet(); }, false},
        {"subsheet in the second window",
         [] {
             window_command('v');
             current_view->row = 1;
         },
         [] { return enter_subsheet(); }, [] { leave_subsheet(); }, false},
        {"back to one window over a subsheet",
         [] {
             window_command('v');
             enter_subsheet();
             switch_window();
         },
         [] { return window_command('1'); }, [] {}, false},
    };
    for (const Command& c : commands) {
        build(c);
        unsigned long start = heap_allocation_count();
        ASSERT_EQ(c.run(), 0) << c.why;
        const unsigned long allocations = heap_allocation_count() - start;
        const std::string windows = describe_windows(), model = describe_model();
        c.undo();
        const std::size_t free_after_undo = heap_free_blocks();

        for (unsigned long n = 0; n < allocations; ++n) {
            SCOPED_TRACE(std::string(c.why) + ", allocation " + std::to_string(n));
            build(c);
            const std::string windows_before = describe_windows(), model_before = describe_model();
            heap_fail_after(static_cast<long>(n));
            int result = c.run();
            heap_fail_after(-1);
            if (result == 0) {
                EXPECT_EQ(describe_windows(), windows);
                EXPECT_EQ(describe_model(), model);
            } else {
                EXPECT_EQ(result, 61);
                EXPECT_EQ(describe_model(), model_before);
                if (c.closes_other)
                    EXPECT_EQ(describe_windows(), alone(windows_before));
                else
                    EXPECT_EQ(describe_windows(), windows_before);
                ASSERT_EQ(c.run(), 0);
                if (!c.closes_other) {
                    EXPECT_EQ(describe_windows(), windows);
                }
            }
            c.undo();
            EXPECT_EQ(heap_free_blocks(), free_after_undo);
        }
    }
}

}  // namespace
