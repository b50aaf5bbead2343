// The emergency save: which changes count as not saved, the recovery file
// (its place, its name, that it loads back) and the start-up notice that
// points to it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/unsaved_changes.h"
#include "screen/shell/emergency_save.h"
#include "screen/shell/startup.h"
#include "screen/terminal/render_headless.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Sets an environment variable for the test's lifetime (null unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

const std::vector<std::string> small_model = {"QV!2", "=v", "#1", ":n", "x", ":v", "2", ":s", "i", "=u", "=r",
                                              "#1", ":r", "y = 3*x"};

HarnessOptions with_args(std::vector<std::string> args) {
    HarnessOptions options;
    options.args = std::move(args);
    return options;
}

// Which steps leave the model with changes not saved.
TEST(UnsavedChanges, SetByEditsClearedBySaveAndFreshLoad) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    dir.write("UNITS.QV", {"QV!2", "=u", "#1", ":f", "ft", ":t", "in", ":m", "12"});
    AppHarness h;
    h.start();
    EXPECT_EQ(model_unsaved, 0) << "at start";
    h.text("a = 1");
    h.keys({KEY_ENTER});
    EXPECT_EQ(model_unsaved, 1) << "a rule typed";
    h.keys({KEY_F4});
    h.text("ONE");
    h.keys({KEY_ENTER});
    ASSERT_EQ(file_bytes("ONE.QV").substr(0, 4), "QV!2");
    EXPECT_EQ(model_unsaved, 0) << "after the model was saved";
    h.keys({KEY_INS});
    EXPECT_EQ(model_unsaved, 1) << "a row inserted";
    h.keys({KEY_F4, KEY_ENTER, 'Y'});  // over ONE.QV
    EXPECT_EQ(model_unsaved, 0) << "saved again";
    h.keys({'/', 'S', 'U'});
    h.text("U2");
    h.keys({KEY_ENTER});
    h.keys({';'});
    h.text("7");
    h.keys({KEY_ENTER});
    EXPECT_EQ(model_unsaved, 1) << "a value typed";
    h.keys({'/', 'S', 'V'});
    h.text("V2");
    h.keys({KEY_ENTER});
    EXPECT_EQ(model_unsaved, 1) << "only the variables were saved";

    AppHarness loaded;
    loaded.start(with_args({"SMALL"}));
    EXPECT_EQ(trimmed(loaded.line(15)), "* y = 3*x");
    EXPECT_EQ(model_unsaved, 0) << "a model loaded into an empty program";
    loaded.keys({KEY_F3});
    loaded.text("UNITS");
    loaded.keys({KEY_ENTER});
    EXPECT_EQ(model_unsaved, 1) << "a file merged into the model";
}

TEST(RecoveryFile, WrittenOnlyWithChangesAndLoadsBack) {
    ScopedWorkDir dir;
    std::string state = dir.path() + "/state";
    ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    std::string recovery;
    {
        AppHarness h;
        h.start();
        EXPECT_EQ(emergency_save(SIGHUP), nullptr) << "an empty model";
        h.text("y = 3*x");
        h.keys({KEY_ENTER});
        model_unsaved = 0;
        EXPECT_EQ(emergency_save(SIGHUP), nullptr) << "nothing unsaved";
        model_unsaved = 1;
        const char* said = emergency_save(SIGTERM);
        ASSERT_NE(said, nullptr);
        ASSERT_EQ(find_recovery_files(recovery), 1);
        EXPECT_EQ(recovery.rfind(state + "/zavrin/recovery-", 0), 0u) << recovery;
        EXPECT_EQ(std::string(said), "zavrin: changes not saved were written to " + recovery + "\n");
        struct stat info {};
        ASSERT_EQ(stat((state + "/zavrin").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        const char* again = emergency_save(SIGTERM);  // the same second: a new name
        ASSERT_NE(again, nullptr);
        std::string newest;
        EXPECT_EQ(find_recovery_files(newest), 2);
    }
    ASSERT_EQ(symlink(recovery.c_str(), "R.QV"), 0);
    AppHarness back;
    back.start(with_args({"R.QV"}));
    EXPECT_EQ(trimmed(back.line(15)), "* y = 3*x");
    EXPECT_EQ(back.beeps(), 0);
}

// The save can come at any wait for a key: in a menu, a prompt, the disk
// index, a subsheet, while a range is marked, in help or in a field being
// edited. The file must load back whole every time.
TEST(RecoveryFile, LoadsBackWhereverTheProgramWaited) {
    struct Case {
        const char* where;
        std::vector<KeyCode> keys;
    } const cases[] = {
        {"at the sheets", {}},
        {"in the command menu", {'/'}},
        {"at the load prompt", {KEY_F3}},
        {"in the disk index", {KEY_F3, KEY_ENTER}},
        {"in a subsheet", {';', KEY_DOWN, '>'}},
        {"marking rows to delete", {'/', 'D', KEY_DOWN}},
        {"in help", {KEY_F1}},
        {"editing a field", {'q'}},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        dir.write("OTHER.QV", {"QV!2"});
        std::string state = dir.path() + "/state";
        ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
        std::string recovery;
        {
            AppHarness h;
            h.start();
            h.text("y = 3*x");
            h.keys({KEY_ENTER});
            h.keys(c.keys);
            ASSERT_NE(emergency_save(SIGHUP), nullptr) << c.where;
            ASSERT_EQ(find_recovery_files(recovery), 1) << c.where;
        }
        ASSERT_EQ(symlink(recovery.c_str(), "R.QV"), 0);
        AppHarness back;
        back.start(with_args({"R.QV"}));
        EXPECT_NE(back.screen().find("* y = 3*x"), std::string::npos) << c.where << "\n" << back.screen();
        EXPECT_EQ(back.beeps(), 0) << c.where << "\n" << back.screen();
    }
}

TEST(RecoveryFile, PlaceFollowsTheEnvironment) {
    {
        ScopedEnv xdg("XDG_STATE_HOME", "/var/tmp/state/");
        EXPECT_EQ(recovery_directory(), "/var/tmp/state/zavrin");
    }
    {
        ScopedEnv xdg("XDG_STATE_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(recovery_directory(), "/home/someone/.local/state/zavrin");
    }
    {
        ScopedEnv xdg("XDG_STATE_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(recovery_directory(), "/home/someone/.local/state/zavrin");
    }
}

TEST(RecoveryFile, UnusableStateDirectoryFallsBackToTheWorkingDirectory) {
    ScopedWorkDir dir;
    dir.write("state", {"a file where the directory should be"});
    std::string state = dir.path() + "/state";
    ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    AppHarness h;
    h.start();
    h.text("y = 3*x");
    h.keys({KEY_ENTER});
    const char* said = emergency_save(SIGHUP);
    ASSERT_NE(said, nullptr);
    std::string path;
    EXPECT_EQ(find_recovery_files(path), 0);
    std::string text = said;
    std::size_t at = text.find(dir.path() + "/recovery-");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(file_bytes(text.substr(at, text.size() - at - 1)).find("y = 3*x"), std::string::npos);
}

// The notice as it stands before any key: the clock stands still until the
// first pause, which takes a copy of the screen and presses a key.
std::string notice_screen;
int64_t still_clock() { return 0; }
void look_and_press() {
    if (notice_screen.empty()) notice_screen = screen_text_dump();
    headless_push_key(' ');
}

class RecoveryNotice : public ::testing::Test {
protected:
    void SetUp() override {
        notice_screen.clear();
        saved_clock = notice_clock;
        saved_pause = notice_pause;
        notice_clock = still_clock;
        notice_pause = look_and_press;
    }
    void TearDown() override {
        notice_clock = saved_clock;
        notice_pause = saved_pause;
    }
    std::string row(int r) const {
        std::istringstream in(notice_screen);
        std::string line;
        for (int i = 0; i <= r; ++i) std::getline(in, line);
        return line;
    }
    int64_t (*saved_clock)() = nullptr;
    void (*saved_pause)() = nullptr;
};

TEST_F(RecoveryNotice, NamesTheNewestFileBelowTheUsualText) {
    ScopedWorkDir dir;
    std::string state = dir.path() + "/st";
    ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    HarnessOptions options;
    options.key_waiting = false;
    {
        AppHarness h;
        h.start(options);
    }
    std::string plain = notice_screen;
    ASSERT_NE(plain.find("Press any key to begin"), std::string::npos);
    EXPECT_EQ(plain.find("Changes not saved"), std::string::npos);

    ASSERT_EQ(mkdir(state.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((state + "/zavrin").c_str(), 0700), 0);
    std::string file = state + "/zavrin/recovery-20261213-041500.QV";
    std::ofstream(file) << "QV!2\r\n";
    notice_screen.clear();
    {
        AppHarness h;
        h.start(options);
        EXPECT_EQ(h.line(1), "For Help, type ? or press F1" + std::string(52, ' '));
    }
    for (int r = 0; r <= 18; ++r) EXPECT_EQ(row(r), [&] {  // the usual notice stays where it was
            std::istringstream in(plain);
            std::string line;
            for (int i = 0; i <= r; ++i) std::getline(in, line);
            return line;
        }()) << "row " << r;
    EXPECT_NE(row(19).find("Changes not saved were kept last time in"), std::string::npos) << notice_screen;
    std::string shown;  // the path, over as many rows as it needs
    for (int r = 20; r < 24 && row(r).find("\u2551 ") != std::string::npos; ++r) {
        std::string inside = row(r);
        std::size_t left = inside.find("\u2551") + 3, right = inside.rfind("\u2551");
        std::string text = inside.substr(left, right - left);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        shown += text;
    }
    EXPECT_EQ(shown, file) << notice_screen;
}

}  // namespace
