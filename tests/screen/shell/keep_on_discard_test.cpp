// Keeping the work before the quit and the resets throw it away: the file
// written (or not), the screens left exactly as without it, the refusal when
// the recovery folder cannot be written, and the round trip through a
// recovery file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/model_file.h"
#include "engine/storage/recovery_files.h"
#include "engine/storage/unsaved_changes.h"
#include "screen/shell/startup.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Points XDG_STATE_HOME at a folder for the test's lifetime.
class StateFolder {
public:
    explicit StateFolder(const std::string& path) : old_(std::getenv("XDG_STATE_HOME")) {
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateFolder() { setenv("XDG_STATE_HOME", old_.c_str(), 1); }

private:
    std::string old_;
};

int recovery_count() { return static_cast<int>(list_recovery_files().size()); }

// Types a rule, the way a user's hour of work begins.
void edit(AppHarness& h) {
    h.text("y = 3*x");
    h.keys({KEY_ENTER});
}

struct Discard {
    const char* name;
    std::vector<KeyCode> keys;
    bool quits;
};

const Discard DISCARDS[] = {
    {"quit", {'/', 'Q', 'Y'}, true},
    {"reset everything", {'/', 'R', 'A', 'Y'}, false},
    {"reset the sheet", {'/', 'R', 'S', 'Y'}, false},
    {"reset the variables", {'/', 'R', 'V', 'Y'}, false},
};

// With changes not saved the command writes a recovery file first, holding
// exactly what F4 would have written; the screen and the exit are what they
// are without changes. Saved with F4 first, nothing is written.
TEST(KeepOnDiscard, ChangedModelIsKeptSavedModelIsNot) {
    for (const Discard& d : DISCARDS) {
        SCOPED_TRACE(d.name);
        ScopedWorkDir dir;
        StateFolder state(dir.path() + "/state");
        std::string after_saved_screen, f4_bytes;
        {
            AppHarness h;
            h.start();
            edit(h);
            h.keys({KEY_F4});
            h.text("SAVED");
            h.keys({KEY_ENTER});
            f4_bytes = file_bytes("SAVED.QV");
            ASSERT_EQ(model_unsaved, 0);
            h.keys(d.keys);
            EXPECT_EQ(h.exited(), d.quits);
            EXPECT_EQ(recovery_count(), 0) << "a saved model needs no recovery file";
            EXPECT_EQ(exit_message, nullptr);
            after_saved_screen = h.screen();
        }
        AppHarness h;
        h.start();
        edit(h);
        h.keys(d.keys);
        EXPECT_EQ(h.exited(), d.quits);
        if (d.quits) {
            EXPECT_EQ(h.exit_code(), 0);
        }
        std::vector<RecoveryFile> files = list_recovery_files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(file_bytes(files[0].path), f4_bytes) << "the recovery file is what F4 writes";
        EXPECT_EQ(h.screen(), after_saved_screen) << "the screen is as without changes";
        if (d.quits) {
            ASSERT_NE(exit_message, nullptr);
            EXPECT_EQ(std::string(exit_message), "zavrin: changes not saved were written to " + files[0].path + "\n");
        }
    }
}

// A save to the null device or the printer keeps nothing: the model still
// has changes not saved, and the quit keeps them.
TEST(KeepOnDiscard, SavedToADeviceIsNotSaved) {
    ScopedWorkDir dir;
    StateFolder state(dir.path() + "/state");
    AppHarness h;
    h.start();
    edit(h);
    h.keys({KEY_F4});
    h.text("NUL");
    h.keys({KEY_ENTER});
    EXPECT_EQ(model_unsaved, 1);
    h.keys({'/', 'Q', 'Y'});
    EXPECT_TRUE(h.exited());
    EXPECT_EQ(recovery_count(), 1);
}

// An empty model, or one whose only change was undone by emptying it, has
// nothing to keep.
TEST(KeepOnDiscard, NothingIsKeptOfAnEmptyModel) {
    ScopedWorkDir dir;
    StateFolder state(dir.path() + "/state");
    AppHarness h;
    h.start();
    edit(h);
    h.keys({'/', 'R', 'A', 'Y'});
    ASSERT_EQ(recovery_count(), 1);
    h.keys({'/', 'Q', 'Y'});
    EXPECT_TRUE(h.exited());
    EXPECT_EQ(recovery_count(), 1);
}

// A recovery folder that cannot be made: the command does not go ahead,
// the message line says why; the same command again goes ahead. A change
// made after the warning is warned about anew.
TEST(KeepOnDiscard, UnwritableFolderRefusesOnceWithAMessage) {
    const std::string refusal =
        "Unsaved changes not kept: File Does Not Exist; repeat to discard";
    for (const Discard& d : DISCARDS) {
        SCOPED_TRACE(d.name);
        ScopedWorkDir dir;
        dir.write("state", {"a file where the folder should be"});
        StateFolder state(dir.path() + "/state/sub");
        AppHarness h;
        h.start();
        edit(h);
        std::string before = h.line(15);
        h.keys(d.keys);
        EXPECT_FALSE(h.exited());
        EXPECT_EQ(h.line(1).substr(0, refusal.size()), refusal);
        EXPECT_EQ(h.beeps(), 1);
        EXPECT_EQ(h.line(15), before) << "the model is still there";
        h.keys({KEY_ESC});
        h.keys({KEY_INS});  // a change after the warning
        h.keys(d.keys);
        EXPECT_FALSE(h.exited()) << "warned again after a change";
        EXPECT_EQ(h.line(1).substr(0, refusal.size()), refusal);
        h.keys({KEY_ESC});
        h.keys(d.keys);
        EXPECT_EQ(h.exited(), d.quits) << "asked again: goes ahead";
        if (!d.quits) {
            EXPECT_NE(h.line(15), before);
        }
    }
}

// Edit, quit, open the recovery file (as --recover does): the model is the
// same byte for byte, and saving it again gives the same file.
TEST(KeepOnDiscard, RoundTripThroughTheRecoveryFile) {
    ScopedWorkDir dir;
    StateFolder state(dir.path() + "/state");
    std::string kept;
    {
        AppHarness h;
        h.start();
        edit(h);
        h.keys({';'});
        h.text("2");
        h.keys({KEY_ENTER, KEY_F9});
        h.keys({'/', 'Q', 'Y'});
        ASSERT_TRUE(h.exited());
        std::vector<RecoveryFile> files = list_recovery_files();
        ASSERT_EQ(files.size(), 1u);
        kept = files[0].path;
    }
    AppHarness back;
    HarnessOptions options;
    options.args = {kept};
    back.start(options);
    EXPECT_EQ(model_unsaved, 0);
    back.keys({KEY_F4});
    back.text("AGAIN");
    back.keys({KEY_ENTER});
    EXPECT_EQ(file_bytes("AGAIN.QV"), file_bytes(kept));
    EXPECT_NE(file_bytes(kept).find("y = 3*x"), std::string::npos);
    back.keys({'/', 'Q', 'Y'});
    EXPECT_TRUE(back.exited());
    EXPECT_EQ(recovery_count(), 1) << "saved: nothing more to keep";
}

}  // namespace
