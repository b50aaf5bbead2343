// The storage commands driven through the whole program: the command-line
// load, F3 and F4 with typed names, the other saves, Delete, the overwrite
// question, and the file errors they report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/work_objects.h"
#include "engine/model/sheet.h"
#include "engine/storage/unsaved_changes.h"
#include "engine/system/break_flag.h"
#include "support/app_harness.h"
#include "support/shell_fixture.h"

namespace {

// Removes only trailing blanks, so a screen row compares without its padding while leading blanks,
// which carry the column layout, stay: "   2         x   " becomes "   2         x".
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Reads the whole file in binary mode, so the CR LF line ends are compared byte for byte.
std::string file_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// True for any existing entry, a directory or FIFO as well as a plain file, since only stat's
// result is checked.
bool exists(const std::string& name) {
    struct stat info {};
    return stat(name.c_str(), &info) == 0;
}

// A model with variables x, input 2, and y, and the rule y = 3*x; the tests expect y to solve to
// 6.
const std::vector<std::string> small_model = {
    "QV!2", "=v", "#1", ":n", "x", ":v", "2", ":s", "i", "#2", ":n", "y", ":s", "b",
    "=u", "=r", "#1", ":r", "y = 3*x", "%Tv,f,0,1,0,1,0", "%Or,f,0,1,0,1,0"};

// The stored form of small_model, with each line ended by CR LF; a save that was broken off must
// leave SMALL.QV matching it byte for byte.
std::string small_crlf() {
    std::string bytes;
    for (const std::string& line : small_model) bytes += line + "\r\n";
    return bytes;
}

// Options whose args reach the program as its command line when start is called.
HarnessOptions with_args(std::vector<std::string> args) {
    HarnessOptions options;
    options.args = std::move(args);
    return options;
}

TEST(StorageCommands, ModelNamedOnTheCommandLineIsLoaded) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    AppHarness h;
    // The name is given without an extension, and the load finds SMALL.QV.
    h.start(with_args({"SMALL"}));
    EXPECT_EQ(trimmed(h.line(4)), "   2         x");
    EXPECT_EQ(trimmed(h.line(5)), "             y");
    EXPECT_EQ(trimmed(h.line(15)), "* y = 3*x");
    EXPECT_EQ(h.line(0).substr(78), "F9");  // a loaded model waits to be solved
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 11), "(1i) Input:");  // the upper window is current
    EXPECT_EQ(h.beeps(), 0);
    // Solving puts y = 3 * 2 = 6 on the y row.
    h.keys({KEY_F9});
    EXPECT_EQ(trimmed(h.line(5)), "             y       6");
}

TEST(StorageCommands, CommandLineModelWithBadRulesWarns) {
    ScopedWorkDir dir;
    dir.write("WARN.QV", {"QV!2", "=r", "#1", ":r", "a = (1", "#2", ":r", "b = 2"});
    AppHarness h;
    h.start(with_args({"WARN"}));
    EXPECT_EQ(trimmed(h.line(1)), "Warning: parser errors detected during loading");
    // h.attrs gives runs as attribute x length, so "47x80" is one attribute over all 80 columns of
    // the message line.
    EXPECT_EQ(h.attrs(1), "47x80");
    // The rule that failed to parse is still loaded, marked with % where the good rule has *.
    EXPECT_EQ(trimmed(h.line(15)), "% a = (1");
    EXPECT_EQ(trimmed(h.line(16)), "* b = 2");
    h.keys({KEY_DOWN});  // the key that dismisses the warning moves the cursor
    EXPECT_EQ(trimmed(h.line(0)).substr(0, 16), "(2r) Rule: b = 2");
}

TEST(StorageCommands, F3AsksForTheNameAndLoads) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    AppHarness h;
    h.start();
    h.keys({KEY_F3});
    EXPECT_EQ(h.line(1), std::string("Load; filename: ") + std::string(64, ' '));
    // The 16-column label and the 64-column entry field each get their own attribute.
    EXPECT_EQ(h.attrs(1), "17x16 07x64");
    h.text("SMALL");
    EXPECT_EQ(trimmed(h.line(1)), "Load; filename: SMALL");
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(15)), "* y = 3*x");
    EXPECT_EQ(trimmed(h.line(4)), "   2         x");
    // The global last_file_name keeps the typed name, and later prompts offer it.
    EXPECT_EQ(std::string(text_chars(last_file_name), last_file_name->length), "SMALL");
    // The next prompt offers the name used last; Enter takes it as it is.
    h.keys({'/', 'S', 'L'});
    EXPECT_EQ(trimmed(h.line(1)), "Load; filename: SMALL");
    h.keys({KEY_ENTER});
    // Loading the same file again adds its rule a second time, on row 16, but does not repeat the
    // variables, so row 6 stays empty.
    EXPECT_EQ(trimmed(h.line(16)), "* y = 3*x");  // merged: the rule twice
    EXPECT_EQ(trimmed(h.line(6)), "");            // the variables once
}

TEST(StorageCommands, PromptEditsTheOfferedName) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    AppHarness h;
    h.start();
    h.keys({KEY_F3});
    h.text("SMALX");
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(1)), "File Does Not Exist");
    h.keys({KEY_F3});
    // A command key edits the offered name: Backspace takes its last letter.
    h.keys({KEY_BACKSPACE, 'L', KEY_HOME, KEY_DEL, 'S'});
    EXPECT_EQ(trimmed(h.line(1)), "Load; filename: SMALL");
    h.keys({KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(15)), "* y = 3*x");
}

TEST(StorageCommands, F2AtThePromptCancels) {
    ScopedWorkDir dir;
    AppHarness h;
    h.start();
    // F2 ends each prompt with one beep, so the count rises by one per cancel, and no file is
    // written.
    h.keys({KEY_F4, 'A', 'B', KEY_F2});
    EXPECT_EQ(h.beeps(), 1);
    EXPECT_FALSE(exists("AB.QV"));
    h.keys({KEY_F3, KEY_F2});
    EXPECT_EQ(h.beeps(), 2);
}

TEST(StorageCommands, F4SavesWithTheDefaultExtension) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    AppHarness h;
    h.start(with_args({"SMALL.QV"}));
    h.keys({KEY_F4});
    // F4 offers the name the model was loaded by, extension included.
    EXPECT_EQ(trimmed(h.line(1)), "Save; filename: SMALL.QV");
    h.text("COPY");
    h.keys({KEY_ENTER});
    // Typing replaces the offered name and .QV is added; the copy must match the loaded file
    // exactly.
    EXPECT_EQ(file_bytes("COPY.QV"), file_bytes("SMALL.QV"));
    EXPECT_EQ(h.beeps(), 0);
}

TEST(StorageCommands, OverwriteAsksFirst) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    dir.write("OLD.QV", {"QV!2"});
    AppHarness h;
    h.start(with_args({"SMALL"}));
    h.keys({KEY_F4});
    h.text("OLD");
    h.keys({KEY_ENTER});
    EXPECT_NE(h.screen().find("Overwrite filename: OLD.QV ?"), std::string::npos) << h.screen();
    // Answering N leaves the old file untouched.
    h.keys({'N'});
    EXPECT_EQ(file_bytes("OLD.QV"), "QV!2\r\n");
    h.keys({KEY_F4, KEY_ENTER});  // the name offered is OLD
    EXPECT_NE(h.screen().find("Overwrite filename: OLD.QV ?"), std::string::npos);
    h.keys({'Y'});
    EXPECT_EQ(file_bytes("OLD.QV"), file_bytes("SMALL.QV"));
}

TEST(StorageCommands, VariableAndUnitSaves) {
    ScopedWorkDir dir;
    dir.write("M.QV", {"QV!2", "=v", "#1", ":n", "x", ":s", "b", "#2", ":v", "5", ":s", "i", "=u", "#1", ":f",
                       "ft", ":t", "in", ":m", "12", "=r", "#1", ":r", "x = 1"});
    AppHarness h;
    h.start(with_args({"M"}));
    h.keys({'/', 'S', 'V'});
    // The offered name is M, as typed on the command line, with no extension.
    EXPECT_EQ(trimmed(h.line(1)), "Save variables; filename: M");
    h.text("VARS");
    h.keys({KEY_ENTER});
    // Only the first variable, with its name and its :s line, is in the variables file; the second
    // variable's lines are not written.
    EXPECT_EQ(file_bytes("VARS.QV"), "QV!2\r\n=v\r\n#1\r\n:n\r\nx\r\n:s\r\nb\r\n");
    h.keys({'/', 'S', 'U'});
    // The prompt now offers VARS, the name used last, rather than the model's name.
    EXPECT_EQ(trimmed(h.line(1)), "Save units; filename: VARS");
    h.text("UNITS");
    h.keys({KEY_ENTER});
    EXPECT_EQ(file_bytes("UNITS.QV"), "QV!2\r\n=u\r\n#1\r\n:f\r\nft\r\n:t\r\nin\r\n:m\r\n12\r\n");
}

TEST(StorageCommands, DeleteAsksForEachFile) {
    ScopedWorkDir dir;
    dir.write("GONE.TXT", {"text"});
    AppHarness h;
    h.start();
    h.keys({'/', 'S', 'D'});
    // Delete offers no name at first and adds no extension to the one typed.
    EXPECT_EQ(trimmed(h.line(1)), "Delete; filename:");
    h.text("GONE.TXT");
    h.keys({KEY_ENTER});
    EXPECT_NE(h.screen().find("Delete filename: GONE.TXT ?"), std::string::npos);
    h.keys({'N'});
    EXPECT_TRUE(exists("GONE.TXT"));
    // The second Delete offers GONE.TXT, so Enter and then Y remove it, and a third try finds
    // nothing.
    h.keys({'/', 'S', 'D', KEY_ENTER, 'Y'});
    EXPECT_FALSE(exists("GONE.TXT"));
    h.keys({'/', 'S', 'D', KEY_ENTER});
    EXPECT_EQ(trimmed(h.line(1)), "File Does Not Exist");
}

TEST(StorageCommands, LoadErrorsShowTheirTexts) {
    ScopedWorkDir dir;
    dir.write("TEXT.QV", {"just some text"});
    dir.write("BAD.QV", {"QV!2", "=r", "#1", ":r", "a = 1", "#17", ":r", "b = 1"});
    dir.write("WARN.QV", {"QV!2", "=r", "#1", ":r", "a = (1"});
    // An 80-character name, too long for a file specification.
    const std::string too_long(80, 'A');
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"TEXT", "Not a valid storage file"},
        {"BAD", "Incomplete load: RULE SHEET"},
        {"WARN", "Warning: parser errors detected during loading"},
        {"NONE", "File Does Not Exist"},
        {too_long.c_str(), "Invalid File Specification"},
    };
    // Each case gets its own harness, so one error's state cannot carry into the next case.
    for (const Case& c : cases) {
        AppHarness h;
        h.start();
        h.keys({KEY_F3});
        h.text(c.name);
        h.keys({KEY_ENTER});
        EXPECT_EQ(trimmed(h.line(1)), c.message) << c.name;
        EXPECT_EQ(h.attrs(1), "47x80") << c.name;
        // Each error beeps exactly once and fills the message line with one attribute.
        EXPECT_EQ(h.beeps(), 1) << c.name;
        h.keys({'/'});  // the key that dismisses the error is carried out
        EXPECT_NE(h.line(2).find("/ Command options"), std::string::npos) << c.name;
    }
}

TEST(StorageCommands, SaveErrorShowsItsText) {
    ScopedWorkDir dir;
    // A directory without write permission, so creating a file in it fails unless the process runs
    // as root.
    ASSERT_EQ(mkdir("RO", 0555), 0);
    AppHarness h;
    h.start();
    h.keys({KEY_F4});
    h.text("RO/MODEL");
    h.keys({KEY_ENTER});
    if (geteuid() == 0) {
        // Root writes anywhere: the save succeeds.
        EXPECT_TRUE(exists("RO/MODEL.QV"));
    } else {
        EXPECT_EQ(trimmed(h.line(1)), "File is Protected");
    }
    h.keys({KEY_F4});
    h.text("NODIR/MODEL");
    h.keys({KEY_ENTER});
    // A missing directory in the path reports the same text as a missing file.
    EXPECT_EQ(trimmed(h.line(1)), "File Does Not Exist");
}

TEST(StorageCommands, F4IntoAFifoNoOneReadsIsRefusedAndTheModelStaysUnsaved) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    // The FIFO exists, so the save asks to overwrite it; no process reads from it, so the write
    // cannot go ahead.
    ASSERT_EQ(mkfifo("PIPE.QV", 0600), 0);
    AppHarness h;
    h.start(with_args({"SMALL"}));
    // Marks the model as edited, so model_unsaved shows whether the refused save cleared that
    // mark.
    note_model_edited();
    h.keys({KEY_F4});
    h.text("PIPE");
    h.keys({KEY_ENTER});
    EXPECT_NE(h.screen().find("Overwrite filename: PIPE.QV ?"), std::string::npos) << h.screen();
    h.keys({'Y'});  // at once: nothing waits for a reader
    EXPECT_EQ(trimmed(h.line(1)), "No Such Device or Device Not Ready");
    EXPECT_EQ(model_unsaved, 1) << "the model was not saved";
    struct stat info {};
    // lstat confirms the path is still a FIFO and was not replaced by a plain file.
    ASSERT_EQ(lstat("PIPE.QV", &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(StorageCommands, BreakDuringSaveSaysIncompleteSave) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    AppHarness h;
    h.start(with_args({"SMALL"}));
    h.keys({KEY_F4});
    h.text("CUT");
    // Raises the break flag on the fifth poll while the save runs; the call with 0 after the key
    // turns this off again.
    break_after_polls(5);
    h.keys({KEY_ENTER});
    break_after_polls(0);
    EXPECT_EQ(trimmed(h.line(1)), "Incomplete save");
    EXPECT_FALSE(exists("CUT.QV")) << "no half file is left behind";
    h.keys({KEY_F4});  // over an existing file: it stays as it was
    h.text("SMALL");
    h.keys({KEY_ENTER});
    EXPECT_NE(h.screen().find("Overwrite filename: SMALL.QV ?"), std::string::npos);
    break_after_polls(5);
    h.keys({'Y'});
    break_after_polls(0);
    EXPECT_EQ(trimmed(h.line(1)), "Incomplete save");
    // The existing file keeps its old bytes, the same ones small_crlf builds.
    EXPECT_EQ(file_bytes("SMALL.QV"), small_crlf());
}

}  // namespace
