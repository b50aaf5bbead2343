// zavrin --recover and --recover --list: the newest file is the one opened;
// the list runs newest first with date, size, path and first rule, and no
// byte of a rule reaches the terminal as a control.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "engine/storage/recovery_files.h"
#include "screen/shell/recover_option.h"
#include "support/shell_fixture.h"

namespace {

// Points XDG_STATE_HOME at the test's folder for the object's lifetime and sets the saved value
// back when it is destroyed. The recovery lookup therefore searches under the test directory.
class StateFolder {
public:
    explicit StateFolder(const std::string& path) : old_(std::getenv("XDG_STATE_HOME")) {
        setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateFolder() { setenv("XDG_STATE_HOME", old_.c_str(), 1); }

private:
    // Holds a copy of the value, because the pointer that getenv returns can be invalidated by the
    // setenv in the constructor.
    std::string old_;
};

// A recovery file with the rule, written at the given time.
void write_at(const std::string& path, std::time_t when, const std::string& rule) {
    std::ofstream out(path, std::ios::binary);
    out << "QV!2\r\n=v\r\n#1\r\n:n\r\nx\r\n:s\r\nb\r\n=u\r\n=r\r\n";
    // The rule section is written only when rule is non-empty, with the given rule first and a
    // second rule after it, so the listing must pick the first one.
    if (!rule.empty()) out << "#1\r\n:r\r\n" << rule << "\r\n#2\r\n:r\r\nz = 2\r\n";
    out << "%Tv,f,0,1,0,1,0\r\n";
    out.close();
    // Sets access and modification times to when with zero nanoseconds, so the newest-first order
    // follows these times rather than the order the files were written.
    timespec times[2] = {{when, 0}, {when, 0}};
    // An ASSERT inside a void helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Runs run_recover_option with both streams in memory buffers. It returns the output text, fills
// err, and passes back the status and the chosen model path by reference.
std::string run(bool list, std::string& err, std::string& model, int& status) {
    char* out_text = nullptr;
    char* err_text = nullptr;
    size_t out_size = 0, err_size = 0;
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* errs = open_memstream(&err_text, &err_size);
    status = run_recover_option(list, out, errs, model);
    // fclose flushes each memstream and fixes its buffer pointer and size; both are read only
    // after this, and the buffers are freed with free.
    std::fclose(out);
    std::fclose(errs);
    std::string text(out_text, out_size);
    err.assign(err_text, err_size);
    std::free(out_text);
    std::free(err_text);
    return text;
}

// Formats a time in local time and the same layout as the listing, so the expected lines hold in
// any time zone.
std::string local_time(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

TEST(RecoverOption, ListsNewestFirstAndOpensTheNewest) {
    ScopedWorkDir dir;
    StateFolder state(dir.path() + "/st");
    std::string err, model;
    int status = 0;
    // With no folder yet, opening fails with status 1 and an error that names the folder, while
    // listing prints nothing and returns 0.
    EXPECT_EQ(run(false, err, model, status), "");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "zavrin: no recovery files in " + dir.path() + "/st/zavrin\n");
    EXPECT_EQ(run(true, err, model, status), "");
    EXPECT_EQ(status, 0);

    ASSERT_EQ(make_recovery_directory(dir.path() + "/st/zavrin"), 0);
    std::string folder = dir.path() + "/st/zavrin/";
    std::time_t now = std::time(nullptr);
    // The files are written in the order b, a, c, with ages of 2 h, 1 min and 1 h. Neither the
    // names nor the write order match the expected listing order a, c, b.
    write_at(folder + "recovery-b.QV", now - 7200, "y = 3*x");
    write_at(folder + "recovery-a.QV", now - 60, "s = \x1b[2J\x84");  // ESC and a code page 437 letter
    write_at(folder + "recovery-c.QV", now - 3600, "");
    struct stat a {}, b {}, c {};
    stat((folder + "recovery-a.QV").c_str(), &a);
    stat((folder + "recovery-b.QV").c_str(), &b);
    stat((folder + "recovery-c.QV").c_str(), &c);
    std::string listed = run(true, err, model, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    // Each line holds the time, the size, the path and the first rule, separated by two blanks.
    // The file without rules shows "(no rules)", and the escape and high bytes of a's rule appear
    // as printable characters.
    EXPECT_EQ(listed,
              local_time(now - 60) + "  " + std::to_string(a.st_size) + "  " + folder + "recovery-a.QV  s = \u2190[2J\u00e4\n" +
              local_time(now - 3600) + "  " + std::to_string(c.st_size) + "  " + folder + "recovery-c.QV  (no rules)\n" +
              local_time(now - 7200) + "  " + std::to_string(b.st_size) + "  " + folder + "recovery-b.QV  y = 3*x\n");
    // Opening prints nothing, returns -1 and hands back the newest file, a, as the model.
    EXPECT_EQ(run(false, err, model, status), "");
    EXPECT_EQ(status, -1);
    EXPECT_EQ(model, folder + "recovery-a.QV");
}

}  // namespace
