// The emergency save: which changes count as not saved, the recovery file
// (its place, its name, that it loads back) and the start-up notice that
// points to it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <ctime>
#include <string>
#include <vector>

#include "engine/storage/unsaved_changes.h"
#include "screen/shell/emergency_save.h"
#include "screen/shell/startup.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/terminal.h"
#include "engine/system/files.h"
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
    for (const char* home_value : {static_cast<const char*>(nullptr), ""}) {  // the user's entry then
        ScopedEnv xdg("XDG_STATE_HOME", nullptr);
        ScopedEnv home("HOME", home_value);
        const passwd* user = getpwuid(getuid());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(recovery_directory(), std::string(user->pw_dir) + "/.local/state/zavrin");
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
    int r = 20;
    for (; r < 24 && row(r).find("\u2551 ") != std::string::npos && row(r).find("Open it") == std::string::npos; ++r) {
        std::string inside = row(r);
        std::size_t left = inside.find("\u2551") + 3, right = inside.rfind("\u2551");
        std::string text = inside.substr(left, right - left);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        shown += text;
    }
    EXPECT_EQ(shown, file) << notice_screen;
    EXPECT_NE(row(r).find("Open it: zavrin --recover, or F3 and its path"), std::string::npos) << notice_screen;
}


// A recovery file written `age` seconds ago (its modification time).
void write_aged(const std::string& path, long age, const std::string& rule = "y = 3*x") {
    std::ofstream(path) << "QV!2\r\n=r\r\n#1\r\n:r\r\n" << rule << "\r\n";
    timespec when[2];
    clock_gettime(CLOCK_REALTIME, &when[0]);
    when[0].tv_sec -= age;
    when[1] = when[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), when, 0), 0) << path;
}

// The text inside the frame on a row of the notice.
std::string framed(const std::string& row) {
    std::size_t left = row.find("\u2551"), right = row.rfind("\u2551");
    if (left == std::string::npos || right == left) return "";
    std::string text = row.substr(left + 3, right - left - 3);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// With several files the notice names the newest by the time it was
// written, whatever the names; a file it named is not named again, and one
// written since is.
TEST_F(RecoveryNotice, NamesTheNewestOfSeveralAndEachFileOnce) {
    ScopedWorkDir dir;
    std::string state = dir.path() + "/st";
    ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    ASSERT_EQ(make_recovery_directory(state + "/zavrin"), 0);
    std::string folder = state + "/zavrin/";
    write_aged(folder + "recovery-20261213-041500.QV", 300);
    write_aged(folder + "recovery-20261213-041500-2.QV", 60);  // the newest
    write_aged(folder + "recovery-20261213-041500-10.QV", 200);
    HarnessOptions options;
    options.key_waiting = false;
    auto notice_text = [&] {
        notice_screen.clear();
        AppHarness h;
        h.start(options);
        std::string text;
        for (int r = 19; r < 25; ++r) text += framed(row(r)) + "|";
        return text;
    };
    EXPECT_EQ(notice_text(), "Changes not saved were kept; the newest in|" + folder +
                                 "|recovery-20261213-041500-2.QV|Open it: zavrin --recover, or F3 and its path|||");
    EXPECT_EQ(notice_text(), "||||||") << "named once only";
    write_aged(folder + "recovery-20261213-041501.QV", 10);
    EXPECT_EQ(notice_text(), "Changes not saved were kept last time in|" + folder +
                                 "|recovery-20261213-041501.QV|Open it: zavrin --recover, or F3 and its path|||");
}

// At start, recovery files older than 30 days go, and of the others only
// the newest 20 stay; other files in the folder are left alone.
TEST(RecoveryCleanUp, AtStartOldFilesGoAndTheNewestTwentyStay) {
    ScopedWorkDir dir;
    std::string state = dir.path() + "/st";
    ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    ASSERT_EQ(make_recovery_directory(state + "/zavrin"), 0);
    std::string folder = state + "/zavrin/";
    const long day = 24 * 60 * 60;
    write_aged(folder + "recovery-old.QV", 31 * day);
    write_aged(folder + "recovery-month.QV", 29 * day);  // young enough
    for (int i = 0; i < 22; ++i) write_aged(folder + "recovery-" + std::to_string(100 + i) + ".QV", 100 + i);
    write_aged(folder + "kept-by-hand-model.QV", 40 * day);
    {
        AppHarness h;
        h.start();
    }
    std::vector<RecoveryFile> left = list_recovery_files();
    ASSERT_EQ(left.size(), 20u);
    EXPECT_EQ(left.front().path, folder + "recovery-100.QV");
    EXPECT_EQ(left.back().path, folder + "recovery-119.QV");
    EXPECT_EQ(access((folder + "recovery-month.QV").c_str(), F_OK), -1) << "the 23rd newest goes";
    EXPECT_EQ(access((folder + "kept-by-hand-model.QV").c_str(), F_OK), 0) << "not a recovery file";

    for (const RecoveryFile& file : left) unlink(file.path.c_str());
    write_aged(folder + "recovery-old.QV", 30 * day + 3600);
    write_aged(folder + "recovery-month.QV", 30 * day - 3600);  // just inside the 30 days
    EXPECT_EQ(clean_up_recovery_files(std::time(nullptr)), 1);
    EXPECT_EQ(access((folder + "recovery-month.QV").c_str(), F_OK), 0);

    // An old file opened at start (zavrin --recover) is loaded, not removed.
    write_aged(folder + "recovery-old.QV", 31 * day);
    AppHarness h;
    h.start(with_args({folder + "recovery-old.QV"}));
    EXPECT_EQ(trimmed(h.line(15)), "* y = 3*x");
    EXPECT_EQ(access((folder + "recovery-old.QV").c_str(), F_OK), 0);
}


// Copies of the program ending in the same second each keep their own file,
// and no file there is ever replaced.
TEST(RecoveryFile, NeverReplacesAnotherFile) {
    ScopedWorkDir dir;
    std::string state = dir.path() + "/state";
    ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    AppHarness h;
    h.start();
    h.text("y = 3*x");
    h.keys({KEY_ENTER});
    ASSERT_EQ(make_recovery_directory(state + "/zavrin"), 0);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = state + "/zavrin/recovery-" + stamp;
    for (const std::string& taken : {base + ".QV", base + "-2.QV"}) std::ofstream(taken) << "another copy's";
    std::string first, second;
    ASSERT_EQ(write_recovery_file(first), 0);
    ASSERT_EQ(write_recovery_file(second), 0);
    EXPECT_NE(first, second);
    for (const std::string& taken : {base + ".QV", base + "-2.QV"}) EXPECT_EQ(file_bytes(taken), "another copy's");
    for (const std::string& mine : {first, second}) EXPECT_NE(file_bytes(mine).find("y = 3*x"), std::string::npos);
    const char* said = emergency_save(SIGHUP);
    ASSERT_NE(said, nullptr);
    std::string newest;
    EXPECT_EQ(find_recovery_files(newest), 5);
    EXPECT_NE(std::string(said).find(newest), std::string::npos) << "each message names its own file";
}

// The ending signals for real, in a child process: the handlers installed
// as the terminal installs them, the program's own ending hook, then the
// signals. Returns the child's wait status; its standard error goes to
// `errors`.
int end_child_by(const std::vector<int>& signals, const std::string& errors, void (*before)() = nullptr) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        if (before) before();
        terminal_install_ending_handlers();
        install_emergency_save();
        for (int signal_number : signals) kill(getpid(), signal_number);
        terminal_end_if_asked();  // where the key reader would get to
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// SIGHUP and SIGTERM, each first and each followed by the other (a closing
// terminal, then a logout): the save is made once and the process ends by
// the first signal. Any other ending signal is not held and saves nothing.
TEST(EmergencySaveSignals, HangUpOrTerminateSaveEvenWhenTheOtherFollows) {
    struct Case {
        std::vector<int> signals;
        int ends_by;
        int files;
    } const cases[] = {
        {{SIGHUP}, SIGHUP, 1},
        {{SIGTERM}, SIGTERM, 1},
        {{SIGHUP, SIGTERM}, SIGHUP, 1},
        {{SIGTERM, SIGHUP}, SIGTERM, 1},
        {{SIGHUP, SIGHUP, SIGTERM}, SIGHUP, 1},
        {{SIGUSR1}, SIGUSR1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first signal " << c.signals.front() << ", " << c.signals.size());
        ScopedWorkDir dir;
        std::string state = dir.path() + "/state";
        ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
        AppHarness h;
        h.start();
        h.text("y = 3*x");
        h.keys({KEY_ENTER});
        int status = end_child_by(c.signals, dir.path() + "/err.txt");
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.ends_by);
        std::string newest;
        EXPECT_EQ(find_recovery_files(newest), c.files);
        if (c.files) {
            EXPECT_EQ(file_bytes(dir.path() + "/err.txt"), "zavrin: changes not saved were written to " + newest + "\n");
            EXPECT_NE(file_bytes(newest).find("y = 3*x"), std::string::npos);
        }
    }
}

int slow_disk(FileWriteStep step) {
    if (step == FILE_STEP_SYNC) sleep(5);
    return 0;
}

void slow_disk_and_short_deadline() {
    files_set_write_hook(slow_disk);
    terminal_set_ending_deadline(1);
}

// A save that cannot finish before its deadline leaves no file at all, not
// even a partial one, and says so on standard error; a second signal meanwhile
// changes nothing.
TEST(EmergencySaveSignals, ASaveCutOffByItsDeadlineLeavesNothingAndSaysSo) {
    ScopedWorkDir dir;
    std::string state = dir.path() + "/state";
    ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    AppHarness h;
    h.start();
    h.text("y = 3*x");
    h.keys({KEY_ENTER});
    int status = end_child_by({SIGHUP, SIGTERM}, dir.path() + "/err.txt", slow_disk_and_short_deadline);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
    std::vector<std::string> left;
    if (DIR* folder = opendir((state + "/zavrin").c_str())) {
        while (const dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.' || std::strstr(entry->d_name, ".zavrin-")) left.push_back(entry->d_name);
        closedir(folder);
    }
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_EQ(file_bytes(dir.path() + "/err.txt"),
              "zavrin: changes not saved could not be kept: the emergency save did not finish in time\n");
}

}  // namespace
