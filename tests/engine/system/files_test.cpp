// Files: opening, text-mode lines, errors, devices, searches and the help
// file's places. Each test works in a fresh temporary directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/model/model_limits.h"
#include "engine/system/break_flag.h"
#include "engine/system/dates.h"
#include "engine/system/dir_search.h"
#include "engine/system/file_errors.h"
#include "engine/system/file_names.h"
#include "engine/system/files.h"
#include "engine/system/memory.h"
#include "engine/system/printer.h"
#include "engine/system/text_files.h"

namespace {

// Each test runs in a fresh directory made by mkdtemp and entered with chdir. It starts with a
// reset heap, no pending break, one FileHandle and a 200-character line buffer. TearDown releases
// these, returns to the old directory and removes the temporary one.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        heap_reset();
        // take_break clears a break left pending by an earlier test. A pending break makes line
        // reads and writes return 0, as APendingBreakStopsLineReadsAndWrites shows.
        take_break();
        char here[PATH_MAX];
        // The old working directory is saved so TearDown can chdir back before deleting the
        // temporary one.
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        old_dir = here;
        char pattern[] = "/tmp/zavrin-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        file = file_create();
        ASSERT_NE(file, nullptr);
        line = text_create(200);
        // The printer command names a program that does not exist. A printing test that sets no
        // spooler of its own therefore ends up in LPT1.PRN, as
        // PrintingWithoutASpoolerAppendsToLpt1Prn expects.
        printer_set_command("zavrin-no-such-spooler");
        // Empty help directories here. Only TheHelpFileIsAlsoFoundInTheDataDirectories sets
        // directories of its own.
        files_set_help_dirs("", "");
    }
    void TearDown() override {
        // Several tests return with the handle still open, so it is closed before file_free.
        if (file->kind != FileKind::Closed) file_close(file);
        file_free(file);
        text_free(line);
        // The per-test printer command and help directories are undone so they do not carry into
        // the next test.
        printer_set_command(nullptr);
        files_set_help_dirs(nullptr, nullptr);
        take_break();
        ASSERT_EQ(chdir(old_dir.c_str()), 0);
        // mkdtemp's pattern contains no quote character, so single quotes are enough to pass the
        // name to the shell.
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    static void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // file_open takes the name as counted bytes rather than a C string, so the length comes from
    // strlen. The mode defaults to MODE_TEXT.
    int open(const char* name, int access, int mode = MODE_TEXT) {
        return file_open(file, access, mode, reinterpret_cast<const uint8_t*>(name), static_cast<int>(std::strlen(name)));
    }
    // The string is built from the buffer's own length field.
    std::string text() const { return std::string(text_chars(line), static_cast<std::size_t>(line->length)); }

    // Every line text_read_line gives, then the error that ended it.
    std::string read_all(TextBuffer* into) {
        // Brackets make empty lines and leading or trailing spaces visible. The final file->error
        // tells an ordinary end from other failures: 11 ends a text file and 2 ends a search in
        // these tests.
        std::string out;
        while (text_read_line(file, into)) {
            out += "[";
            out.append(text_chars(into), static_cast<std::size_t>(into->length));
            out += "]";
        }
        return out + " error " + std::to_string(file->error);
    }

    // old_dir is where TearDown returns to; dir is the mkdtemp directory.
    std::string old_dir, dir;
    FileHandle* file = nullptr;
    TextBuffer* line = nullptr;
};

// Code 15 and any number above the table both give "Unknown Error".
TEST(FileErrors, TextsOfTheSixteenCodes) {
    EXPECT_STREQ(file_error_code_text(0), "No Error");
    EXPECT_STREQ(file_error_code_text(1), "Invalid File Specification");
    EXPECT_STREQ(file_error_code_text(6), "Disk Space or Disk Directory Full");
    EXPECT_STREQ(file_error_code_text(8), "No Such Device or Device Not Ready");
    EXPECT_STREQ(file_error_code_text(13), "Filename Contains Wildcard");
    EXPECT_STREQ(file_error_code_text(15), "Unknown Error");
    EXPECT_STREQ(file_error_code_text(99), "Unknown Error");
}

// Several host errors share one code. EACCES and EPERM both give 4, and ENOSPC, EDQUOT and EFBIG
// give 6. EMFILE, EINVAL and ELOOP all give 7, and ENAMETOOLONG gives 1 like an over-long typed
// name.
TEST(FileErrors, HostErrorsMapOntoTheCodes) {
    struct Case {
        int host;
        int code;
    } cases[] = {
        {ENOENT, 2}, {EEXIST, 3}, {EACCES, 4}, {EPERM, 4},  {EROFS, 5}, {ENOSPC, 6}, {EDQUOT, 6},
        {EFBIG, 6},  // a file-size limit reads as a full disk
        {EIO, 9},    {ENXIO, 8},  {ENODEV, 8}, {ENOMEDIUM, 8}, {ENAMETOOLONG, 1}, {EMFILE, 7}, {EINVAL, 7}, {ELOOP, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(file_error_from_errno(c.host), c.code) << std::strerror(c.host);
}

// CR LF and a bare LF both end a line, and an empty CR LF pair gives an empty line. "last" has no
// line end but still comes back before error 11.
TEST_F(Files, ReadsCrLfAndLfLinesAndTheLastLineWithoutAnEnd) {
    write_file("M.QV", "one\r\ntwo\nthree\r\n\r\nlast");
    ASSERT_EQ(open("M.QV", ACCESS_EXISTING), 1);
    EXPECT_EQ(read_all(line), "[one][two][three][][last] error 11");
}

// Byte 0x1A ends the file even in the middle of a line. "b" is returned and nothing after it is
// read. Later reads keep returning 0.
TEST_F(Files, CtrlZEndsTheFile) {
    write_file("Z.QV", "a\r\nb\x1A" "c\r\nd\r\n");
    ASSERT_EQ(open("Z.QV", ACCESS_EXISTING), 1);
    EXPECT_EQ(read_all(line), "[a][b] error 11");
    EXPECT_EQ(text_read_line(file, line), 0) << "and stays ended";
}

// Only LF ends a line. A CR not followed by LF stays in the text, even as the file's last byte.
TEST_F(Files, ALoneCarriageReturnIsPartOfTheLine) {
    write_file("R.QV", "a\rb\r\nc\r");
    ASSERT_EQ(open("R.QV", ACCESS_EXISTING), 1);
    EXPECT_EQ(read_all(line), "[a\rb][c\r] error 11");
}

// The 250 x's exceed the 200-character buffer. The first read gives the first 200 with
// FILE_ERR_LINE_TOO_LONG, and the remaining 50 are dropped up to the line end. The next read gives
// "next" with the error back at 0.
TEST_F(Files, ALongLineComesBackCutAndTheNextReadGivesTheNextLine) {
    write_file("L.QV", std::string(250, 'x') + "\r\nnext\r\n");
    ASSERT_EQ(open("L.QV", ACCESS_EXISTING), 1);
    EXPECT_EQ(text_read_line(file, line), 1);
    EXPECT_EQ(text(), std::string(200, 'x'));
    EXPECT_EQ(file->error, FILE_ERR_LINE_TOO_LONG);
    EXPECT_EQ(text_read_line(file, line), 1);
    EXPECT_EQ(text(), "next");
    EXPECT_EQ(file->error, 0);
}

// With capacity 5, a line of exactly 5 comes back whole whether CR LF, LF or nothing follows. A
// longer line, even 13 characters, gives its first 5, and the rest is dropped up to the line end,
// the file end or Ctrl-Z.
TEST_F(Files, LinesAroundTheCapacity) {
    TextBuffer* small = text_create(5);
    struct Case {
        const char* what;
        std::string bytes;
        std::string lines;
    } cases[] = {
        {"exactly the capacity, CR LF", "12345\r\nab\r\n", "[12345][ab] error 11"},
        {"exactly the capacity, LF", "12345\nab\n", "[12345][ab] error 11"},
        {"exactly the capacity at the end", "12345", "[12345] error 11"},
        {"one more", "123456\r\nab\r\n", "[12345][ab] error 11"},
        {"many pieces", "1234567890123\r\nab\r\n", "[12345][ab] error 11"},
        {"too long, last line", "1234567", "[12345] error 11"},
        {"too long, then Ctrl-Z", "1234567\x1A" "ab", "[12345] error 11"},
    };
    // The handle is closed after each case, because an open handle refuses a second open
    // (AHandleOpenedTwiceFails).
    for (const Case& c : cases) {
        write_file("C.QV", c.bytes);
        ASSERT_EQ(open("C.QV", ACCESS_EXISTING), 1) << c.what;
        EXPECT_EQ(read_all(small), c.lines) << c.what;
        file_close(file);
    }
    text_free(small);
}

// Unlike text_read_line, file_read_line keeps the rest of a cut line. The first call returns
// "abcd" as 4 bytes with FILE_ERR_LINE_TOO_LONG. The next call returns the remaining "efg" as 3
// bytes with the error back at 0.
TEST_F(Files, FileReadLineReportsTheCutLine) {
    write_file("P.QV", "abcdefg\r\nxy\r\n");
    ASSERT_EQ(open("P.QV", ACCESS_EXISTING), 1);
    uint8_t buffer[4];
    EXPECT_EQ(file_read_line(file, buffer, 4), 4);
    EXPECT_EQ(file->error, FILE_ERR_LINE_TOO_LONG);
    EXPECT_EQ(file_read_line(file, buffer, 4), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "efg");
    EXPECT_EQ(file->error, 0);
}

// Each line gets CR LF, the empty one included. Code page bytes 0x82 and 0xE3 pass through
// unchanged on both the write and the read.
TEST_F(Files, WrittenLinesEndInCrLfAndReadBack) {
    ASSERT_EQ(open("OUT.QV", ACCESS_CREATE_NEW), 1);
    const char* lines[] = {"QV!2", "", "  y = 3*x  ", "\x82t\xE3"};
    for (const char* l : lines) {
        text_set(line, l);
        EXPECT_EQ(text_write_line(file, line), 1);
    }
    // The bytes are read back only after file_close returns 1.
    ASSERT_EQ(file_close(file), 1);
    EXPECT_EQ(read_file("OUT.QV"), "QV!2\r\n\r\n  y = 3*x  \r\n\x82t\xE3\r\n");
    ASSERT_EQ(open("OUT.QV", ACCESS_EXISTING), 1);
    EXPECT_EQ(read_all(line), "[QV!2][][  y = 3*x  ][\x82t\xE3] error 11");
}

// Only the text from the cursor on is written: cursor 5 in "skip:keep" leaves "keep".
TEST_F(Files, WritingFromTheCursor) {
    ASSERT_EQ(open("W.QV", ACCESS_CREATE_TRUNCATE), 1);
    text_set(line, "skip:keep");
    line->cursor = 5;
    EXPECT_EQ(text_write_line(file, line), 1);
    file_close(file);
    EXPECT_EQ(read_file("W.QV"), "keep\r\n");
}

// While the break is pending both calls return 0 and nothing is consumed. After take_break, the
// line "a" is still there to read.
TEST_F(Files, APendingBreakStopsLineReadsAndWrites) {
    write_file("B.QV", "a\r\n");
    ASSERT_EQ(open("B.QV", ACCESS_EXISTING), 1);
    raise_break();
    EXPECT_EQ(text_read_line(file, line), 0);
    EXPECT_EQ(text_write_line(file, line), 0);
    take_break();
    EXPECT_EQ(text_read_line(file, line), 1);
    EXPECT_EQ(text(), "a");
}

// A typed name allows 79 characters (next test), so 80 fails with 1. Wildcards give 13 and a
// missing file or directory gives 2. An existing file under CREATE_NEW gives 3, even when named in
// another case. ACCESS_NONE gives 7 and a directory gives 4. The handle stays Closed after every
// failure.
TEST_F(Files, OpeningFailures) {
    write_file("HERE.QV", "x\r\n");
    struct Case {
        std::string name;
        int access;
        int error;
    } cases[] = {
        {std::string(80, 'a'), ACCESS_EXISTING, 1},
        {std::string(80, 'a'), ACCESS_CREATE_TRUNCATE, 1},
        {"*.QV", ACCESS_EXISTING, 13},
        {"A?.QV", ACCESS_CREATE_NEW, 13},
        {"MISSING.QV", ACCESS_EXISTING, 2},
        {"NODIR/X.QV", ACCESS_CREATE_NEW, 2},
        {"HERE.QV", ACCESS_CREATE_NEW, 3},
        {"here.qv", ACCESS_CREATE_NEW, 3},  // the same file, named in another case
        {"HERE.QV", ACCESS_NONE, 7},
        {".", ACCESS_EXISTING, 4},  // a directory
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open(c.name.c_str(), c.access), 0) << c.name;
        EXPECT_EQ(file->error, c.error) << c.name;
        EXPECT_EQ(file->kind, FileKind::Closed) << c.name;
    }
    // file_error_text reads the last case's code, 4, from opening the directory.
    EXPECT_STREQ(file_error_text(file), "File is Protected");
}

// 76 characters plus ".QV" make 79, and the handle's name keeps all of them.
TEST_F(Files, SeventyNineCharactersAreAllowed) {
    std::string name(76, 'n');
    name += ".QV";
    ASSERT_EQ(name.size(), 79u);
    EXPECT_EQ(open(name.c_str(), ACCESS_CREATE_NEW), 1);
    EXPECT_STREQ(file->name, name.c_str());
}

// A second open on an open handle fails with 7 and leaves the first file open. Closing sets handle
// to -1 and lets the same FileHandle open again.
TEST_F(Files, AHandleOpenedTwiceFails) {
    ASSERT_EQ(open("A.QV", ACCESS_CREATE_NEW), 1);
    EXPECT_EQ(open("B.QV", ACCESS_CREATE_NEW), 0);
    EXPECT_EQ(file->error, 7);
    EXPECT_EQ(file_close(file), 1);
    EXPECT_EQ(file->handle, -1);
    EXPECT_EQ(open("B.QV", ACCESS_CREATE_NEW), 1);
}

// The file is emptied before "new" is written: no part of "old contents" is left.
TEST_F(Files, TruncateEmptiesAnExistingFile) {
    write_file("T.QV", "old contents\r\n");
    ASSERT_EQ(open("T.QV", ACCESS_CREATE_TRUNCATE), 1);
    text_set(line, "new");
    text_write_line(file, line);
    file_close(file);
    EXPECT_EQ(read_file("T.QV"), "new\r\n");
}

// When the exact name is missing, each path component is matched ignoring case, so "sub" finds the
// directory "Sub".
TEST_F(Files, ANameInTheWrongCaseFindsTheOneFileThatMatches) {
    write_file("Model.QV", "m\r\n");
    ASSERT_EQ(mkdir("Sub", 0777), 0);
    write_file("Sub/Inner.QV", "i\r\n");
    ASSERT_EQ(open("MODEL.qv", ACCESS_EXISTING), 1);
    EXPECT_EQ(read_all(line), "[m] error 11");
    file_close(file);
    ASSERT_EQ(open("sub/INNER.QV", ACCESS_EXISTING), 1);
    EXPECT_EQ(read_all(line), "[i] error 11");
}

// "a.qv" matches neither file exactly and both ignoring case. The open fails with 2 instead of
// picking one.
TEST_F(Files, TwoFilesDifferingInCaseOnlyAreNotGuessedBetween) {
    write_file("a.QV", "lower\r\n");
    write_file("A.QV", "upper\r\n");
    EXPECT_EQ(open("a.qv", ACCESS_EXISTING), 0);
    EXPECT_EQ(file->error, 2);
    ASSERT_EQ(open("A.QV", ACCESS_EXISTING), 1);  // the exact name still opens
    EXPECT_EQ(read_all(line), "[upper] error 11");
}

// Opens RO.QV, reads it, tries to write: 0 when all went as it should.
int read_only_checks(FileHandle* file, TextBuffer* line) {
    // Return values 1 to 3 name the step that went wrong, so a forked child can report it through
    // its exit status.
    if (file_open(file, ACCESS_EXISTING, MODE_TEXT, reinterpret_cast<const uint8_t*>("RO.QV"), 5) != 1) return 1;
    if (text_read_line(file, line) != 1 || line->length != 1 || line->data[0] != 'r') return 2;
    text_set(line, "x");
    // ACCESS_EXISTING opened the read-only file for reading. The write must then be refused with
    // FILE_ERR_PROTECTED.
    if (text_write_line(file, line) != 0 || file->error != FILE_ERR_PROTECTED) return 3;
    return 0;
}

TEST_F(Files, AReadOnlyFileStillLoadsButCannotBeWritten) {
    write_file("RO.QV", "r\r\n");
    ASSERT_EQ(chmod("RO.QV", 0444), 0);
    // An ordinary user is already stopped by the 0444 bits, so the checks run in this process.
    if (geteuid() != 0) {
        EXPECT_EQ(read_only_checks(file, line), 0);
        return;
    }
    // The superuser may write anything: check as an ordinary user instead.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // The child works on its own copy of file and line, drops to gid and uid 65534, and exits with
    // 9 if it cannot.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
        _exit(read_only_checks(file, line));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 open failed, 2 read failed, 3 write not refused, 9 no ordinary user";
}

// The text is code page 437. Byte 0x82 reaches the disk as UTF-8 "é", with .QV added.
TEST_F(Files, NamesWithCodePage437LettersAreUtf8OnTheHost) {
    text_set(line, "caf\x82");
    ASSERT_EQ(text_open_file(file, line, EXT_MODEL, ACCESS_CREATE_NEW, MODE_TEXT), 1);
    file_close(file);
    EXPECT_EQ(access("café.QV", F_OK), 0);
}

// With EXT_MODEL, "MODEL" becomes MODEL.QV. EXT_REMOVE opens the file literally named "MODEL",
// whose content proves which one was read.
TEST_F(Files, TextOpenAddsTheExtensionUnlessThereIsOne) {
    write_file("MODEL.QV", "q\r\n");
    write_file("MODEL", "bare\r\n");
    text_set(line, "MODEL");
    ASSERT_EQ(text_open_file(file, line, EXT_MODEL, ACCESS_EXISTING, MODE_TEXT), 1);
    EXPECT_STREQ(file->name, "MODEL.QV");
    file_close(file);
    text_set(line, "MODEL");
    ASSERT_EQ(text_open_file(file, line, EXT_REMOVE, ACCESS_EXISTING, MODE_TEXT), 1);
    EXPECT_EQ(read_all(line), "[bare] error 11");
}

// A name from the host (the command line, batch options, the recovery
// folder) may be as long as the system allows; one that fits the program's
// names opens exactly as a typed one (extension added, case matched,
// devices), and a typed name keeps its limit.
TEST_F(Files, HostNamesOfAnyLengthOpen) {
    // Six nested directories of 40 characters push the absolute path past 250 characters, far
    // beyond a typed name's 79.
    std::string deep = dir;
    for (int level = 0; level < 6; ++level) {
        deep += "/" + std::string(40, static_cast<char>('a' + level));
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    write_file(deep + "/LONG.QV", "first\r\nsecond");
    std::string named = deep + "/LONG";
    ASSERT_GT(named.size(), 250u);
    ASSERT_EQ(file_open_host_name(file, ACCESS_EXISTING, named.c_str(), EXT_MODEL), 1) << file->error;
    EXPECT_EQ(read_all(line), "[first][second] error 11");
    // The stored name keeps only the last 79 characters. The full path is deep.size() + 8 long
    // ("/LONG.QV"), so those 79 start at deep.size() + 8 - 79.
    EXPECT_EQ(std::string(file->name), (deep + "/LONG.QV").substr(deep.size() + 8 - 79));
    file_close(file);
    // The same path through file_open is rejected with FILE_ERR_INVALID_NAME.
    EXPECT_EQ(open((deep + "/LONG.QV").c_str(), ACCESS_EXISTING), 0) << "a typed name keeps its limit";
    EXPECT_EQ(file->error, FILE_ERR_INVALID_NAME);
    EXPECT_EQ(file_open_host_name(file, ACCESS_EXISTING, (deep + "/NONE").c_str(), EXT_MODEL), 0);
    EXPECT_EQ(file->error, FILE_ERR_NOT_FOUND);

    write_file("MODEL.QV", "short\r\n");
    // A host name still gets the extension and case matching: "model" opens MODEL.QV, while the
    // stored name keeps "model" as given, plus ".QV".
    ASSERT_EQ(file_open_host_name(file, ACCESS_EXISTING, "model", EXT_MODEL), 1);
    EXPECT_STREQ(file->name, "model.QV");
    EXPECT_EQ(read_all(line), "[short] error 11");
    file_close(file);
    // A device name from the host gives a Null handle, not a file.
    ASSERT_EQ(file_open_host_name(file, ACCESS_EXISTING, "NUL", EXT_MODEL), 1);
    EXPECT_EQ(file->kind, FileKind::Null);
    file_close(file);
}

// CREATE_NEW does not refuse a device as an existing file. NUL accepts writes, and reads end at
// once with FILE_ERR_END. "/dev/null" opens, and "prn.QV" is the printer even though PRN.QV exists
// on disk.
TEST_F(Files, DevicesOpenWithCreateNew) {
    write_file("PRN.QV", "a real file\r\n");
    ASSERT_EQ(open("NUL", ACCESS_CREATE_NEW), 1);
    text_set(line, "thrown away");
    EXPECT_EQ(text_write_line(file, line), 1);
    EXPECT_EQ(text_read_line(file, line), 0);
    EXPECT_EQ(file->error, FILE_ERR_END);
    EXPECT_EQ(file_close(file), 1);
    ASSERT_EQ(open("/dev/null", ACCESS_CREATE_NEW), 1) << "a host character device is kept open";
    EXPECT_EQ(file_close(file), 1);
    ASSERT_EQ(open("prn.QV", ACCESS_CREATE_NEW), 1) << "the printer, whatever files exist";
    EXPECT_EQ(file->kind, FileKind::Printer);
    file_close(file);
}

// The fixture's spooler command does not exist, so the job is appended after the earlier contents
// of LPT1.PRN. printer_last_destination reports 2 here and 1 when a spooler took the job. A form
// feed line also gets its CR LF.
TEST_F(Files, PrintingWithoutASpoolerAppendsToLpt1Prn) {
    write_file("LPT1.PRN", "earlier job\r\n");
    ASSERT_EQ(open("LPT1", ACCESS_CREATE_NEW), 1);
    for (const char* l : {"Page 1", "\f"}) {
        text_set(line, l);
        EXPECT_EQ(text_write_line(file, line), 1);
    }
    EXPECT_EQ(file_close(file), 1);
    EXPECT_EQ(printer_last_destination(), 2);
    EXPECT_EQ(read_file("LPT1.PRN"), "earlier job\r\nPage 1\r\n\f\r\n");
}

// The script copies its standard input to job.txt beside itself. After file_close the lines are
// there with CR LF, and no LPT1.PRN was made.
TEST_F(Files, PrintingHandsTheJobToTheSpooler) {
    std::string spooler = dir + "/spooler";
    write_file(spooler, "#!/bin/sh\ncat > \"$(dirname \"$0\")/job.txt\"\n");
    ASSERT_EQ(chmod(spooler.c_str(), 0755), 0);
    printer_set_command(spooler.c_str());
    ASSERT_EQ(open("PRN", ACCESS_CREATE_NEW), 1);
    text_set(line, "to the spooler");
    text_write_line(file, line);
    EXPECT_EQ(file_close(file), 1);
    EXPECT_EQ(printer_last_destination(), 1);
    EXPECT_EQ(read_file("job.txt"), "to the spooler\r\n");
    EXPECT_NE(access("LPT1.PRN", F_OK), 0);
}

// The spooler exits with status 1. The job still lands in LPT1.PRN, and close still returns 1.
TEST_F(Files, ASpoolerThatRefusesTheJobLeavesItInLpt1Prn) {
    std::string spooler = dir + "/refuse";
    write_file(spooler, "#!/bin/sh\nexit 1\n");
    ASSERT_EQ(chmod(spooler.c_str(), 0755), 0);
    printer_set_command(spooler.c_str());
    ASSERT_EQ(open("PRN", ACCESS_CREATE_NEW), 1);
    text_set(line, "kept");
    text_write_line(file, line);
    EXPECT_EQ(file_close(file), 1);
    EXPECT_EQ(printer_last_destination(), 2);
    EXPECT_EQ(read_file("LPT1.PRN"), "kept\r\n");
}

// file_delete works on a closed handle using its kept name. A second delete fails with 2 because
// the file is gone.
TEST_F(Files, DeleteRemovesTheNamedFile) {
    write_file("GONE.QV", "x");
    ASSERT_EQ(open("GONE.QV", ACCESS_EXISTING), 1);
    file_close(file);
    EXPECT_EQ(file_delete(file), 1);
    EXPECT_NE(access("GONE.QV", F_OK), 0);
    EXPECT_EQ(file_delete(file), 0);
    EXPECT_EQ(file->error, 2);
}

// After the first line, file_tell gives 7, the length of "first\r\n". Seeking back there rereads
// from "second", although two more lines were read.
TEST_F(Files, TellAndSeekReturnToALine) {
    write_file("H.QV", "first\r\nsecond\nthird\r\n");
    ASSERT_EQ(open("H.QV", ACCESS_EXISTING), 1);
    text_read_line(file, line);
    long at = file_tell(file);
    EXPECT_EQ(at, 7);
    text_read_line(file, line);
    text_read_line(file, line);
    EXPECT_EQ(file_seek(file, at), 1);
    EXPECT_EQ(read_all(line), "[second][third] error 11");
}

// The two directories are given as share, then build. With only build holding ZAVRIN.HLP that copy
// is used. When share also has one, share wins, and a copy in the current directory beats both.
TEST_F(Files, TheHelpFileIsAlsoFoundInTheDataDirectories) {
    ASSERT_EQ(mkdir("share", 0777), 0);
    ASSERT_EQ(mkdir("build", 0777), 0);
    write_file("build/ZAVRIN.HLP", "from the build\r\n");
    std::string share = dir + "/share", build = dir + "/build";
    files_set_help_dirs(share.c_str(), build.c_str());
    text_set(line, "ZAVRIN");
    ASSERT_EQ(text_open_file(file, line, EXT_HELP, ACCESS_EXISTING, MODE_TEXT), 1);
    EXPECT_EQ(read_all(line), "[from the build] error 11");
    file_close(file);

    write_file("share/ZAVRIN.HLP", "installed\r\n");
    text_set(line, "ZAVRIN");
    ASSERT_EQ(text_open_file(file, line, EXT_HELP, ACCESS_EXISTING, MODE_TEXT), 1);
    EXPECT_EQ(read_all(line), "[installed] error 11");
    file_close(file);

    write_file("ZAVRIN.HLP", "here\r\n");
    text_set(line, "ZAVRIN");
    ASSERT_EQ(text_open_file(file, line, EXT_HELP, ACCESS_EXISTING, MODE_TEXT), 1);
    EXPECT_EQ(read_all(line), "[here] error 11") << "the current directory comes first";
    file_close(file);

    // OTHER.HLP in share is not found: only ZAVRIN.HLP is looked for in those directories.
    text_set(line, "OTHER");
    write_file("share/OTHER.HLP", "no\r\n");
    EXPECT_EQ(text_open_file(file, line, EXT_HELP, ACCESS_EXISTING, MODE_TEXT), 0) << "only the help file";
}

// "*" with EXT_MODEL lists only *.QV regular files, so NOTES.TXT, the X.QV directory and the
// hidden file are left out. The order ignores case: a.qv before B.QV. A search ends with error 2
// instead of 11.
TEST_F(Files, SearchesListFilesThenDirectoriesSorted) {
    write_file("B.QV", "bb");
    write_file("a.qv", "a");
    write_file("NOTES.TXT", "n");
    write_file(".HIDDEN.QV", "h");
    ASSERT_EQ(mkdir("SUB", 0777), 0);
    ASSERT_EQ(mkdir("X.QV", 0777), 0);  // a directory is never a file
    text_set(line, "*");
    ASSERT_EQ(text_open_file(file, line, EXT_MODEL, ACCESS_EXISTING, MODE_SEARCH_FILES), 1);
    EXPECT_EQ(read_all(line), "[a.qv][B.QV] error 2");
    // entry_date_size describes the last entry returned, B.QV with its 2 bytes.
    EXPECT_EQ(entry_date_size().size, 2u);
    file_close(file);
    text_set(line, "*");
    // A directory search lists "." and ".." and each subdirectory with a trailing '/', X.QV
    // included.
    ASSERT_EQ(text_open_file(file, line, EXT_ANY, ACCESS_EXISTING, MODE_SEARCH_DIRECTORIES), 1);
    EXPECT_EQ(read_all(line), "[./][../][SUB/][X.QV/] error 2");
}

// "models" matches "Models" ignoring case, but each result keeps the prefix as typed.
TEST_F(Files, SearchesKeepTheDirectoryPartAsTyped) {
    ASSERT_EQ(mkdir("Models", 0777), 0);
    write_file("Models/ONE.QV", "1");
    ASSERT_EQ(mkdir("Models/Deeper", 0777), 0);
    text_set(line, "models/*.QV");
    ASSERT_EQ(text_open_file(file, line, EXT_MODEL, ACCESS_EXISTING, MODE_SEARCH_FILES), 1);
    EXPECT_EQ(read_all(line), "[models/ONE.QV] error 2");
    file_close(file);
    text_set(line, "models/*.*");
    ASSERT_EQ(text_open_file(file, line, EXT_ANY, ACCESS_EXISTING, MODE_SEARCH_DIRECTORIES), 1);
    EXPECT_EQ(read_all(line), "[models/./][models/../][models/Deeper/] error 2");
}

// search_state is shared by all handles, so a second search while one is open fails with 7.
// Closing or freeing the searching handle sets it back to 0.
TEST_F(Files, OnlyOneSearchAtATime) {
    FileHandle* second = file_create();
    ASSERT_EQ(open("*.QV", ACCESS_EXISTING, MODE_SEARCH_FILES), 1);
    EXPECT_EQ(file_open(second, ACCESS_EXISTING, MODE_SEARCH_FILES, reinterpret_cast<const uint8_t*>("*.*"), 3), 0);
    EXPECT_EQ(second->error, 7);
    file_close(file);
    EXPECT_EQ(search_state, 0);
    EXPECT_EQ(file_open(second, ACCESS_EXISTING, MODE_SEARCH_FILES, reinterpret_cast<const uint8_t*>("*.*"), 3), 1);
    file_free(second);
    EXPECT_EQ(search_state, 0) << "freeing an open handle ends its search";
}

// The modification time is set to 7 March 1988, 14:05:30 local time. tm_isdst -1 lets mktime
// decide daylight saving. The date shows as " 3-07-88 14:05", and 30 seconds are stored as 30 / 2
// = 15.
TEST_F(Files, EntryDatesComeFromTheModificationTimeInLocalTime) {
    write_file("D.QV", "12345");
    std::tm when{};
    when.tm_year = 1988 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 30;
    when.tm_isdst = -1;
    std::time_t stamp = std::mktime(&when);
    timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "D.QV", times, 0), 0);
    ASSERT_EQ(open("*.QV", ACCESS_EXISTING, MODE_SEARCH_FILES), 1);
    EXPECT_EQ(text_read_line(file, line), 1);
    EntryDateSize entry = entry_date_size();
    EXPECT_EQ(entry.size, 5u);
    uint8_t shown[14];
    EXPECT_EQ(format_date_time(entry.date, entry.time, shown), 14);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(shown), 14), " 3-07-88 14:05");
    EXPECT_EQ(entry.time & 0x1F, 15) << "seconds in two-second steps";
}

// The date word holds years since 1980 from bit 9, the month from bit 5 and the day in bits 0 to
// 4. The time word holds the hour from bit 11 and the minute from bit 5. 1988-3-7 gives (8 << 9) |
// (3 << 5) | 7 = 4199. The month is padded with a space and the other fields with zeros.
TEST(Dates, FormatOfTheDateAndTimeWords) {
    struct Case {
        int year, month, day, hour, minute;
        const char* shown;
    } cases[] = {
        {1988, 3, 7, 14, 5, " 3-07-88 14:05"},
        {1986, 3, 5, 9, 7, " 3-05-86 09:07"},
        {1999, 12, 31, 23, 59, "12-31-99 23:59"},
        {2000, 1, 1, 0, 0, " 1-01-00 00:00"},
        {2024, 10, 9, 8, 30, "10-09-24 08:30"},
        {1980, 1, 1, 0, 0, " 1-01-80 00:00"},
    };
    for (const Case& c : cases) {
        uint16_t date = static_cast<uint16_t>(((c.year - 1980) << 9) | (c.month << 5) | c.day);
        uint16_t time = static_cast<uint16_t>((c.hour << 11) | (c.minute << 5));
        // 15 bytes are zeroed, but only the 14 that format_date_time reports are compared.
        uint8_t out[15] = {};
        EXPECT_EQ(format_date_time(date, time, out), 14);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 14), c.shown);
    }
}

// Timestamp 0 lies before 1980 and is clamped to 1 January 1980, midnight: year field 0, month 1,
// day 1.
TEST(Dates, TimesBefore1980AreClamped) {
    uint16_t date, time;
    dos_date_time(0, &date, &time);  // 1970
    EXPECT_EQ(date, (1 << 5) | 1);
    EXPECT_EQ(time, 0);
}

}  // namespace

// Atomic writes. The hook fails the step numbered `fail_at` (counting every
// write, sync and rename from 1) with `fail_with`.
namespace atomic {

// steps counts every write, sync and rename that passes through the hook since the last arm.
int steps = 0;
int fail_at = 0;
int fail_with = ENOSPC;

// The step whose number equals fail_at gets fail_with; every other step gets 0 and proceeds.
// fail_at 0 never fires, because steps is at least 1 after the increment.
int failing_step(FileWriteStep) { return ++steps == fail_at ? fail_with : 0; }

// Each attempt needs a new arm, because steps keeps counting across files.
void arm(int at, int error = ENOSPC) {
    steps = 0;
    fail_at = at;
    fail_with = error;
    files_set_write_hook(failing_step);
}

}  // namespace atomic

class AtomicFiles : public Files {
protected:
    // The hook is removed before the base TearDown, so nothing after this test goes through it.
    void TearDown() override {
        files_set_write_hook(nullptr);
        Files::TearDown();
    }

    // The names in the working directory, hidden ones included, sorted.
    static std::string listing() {
        std::vector<std::string> names;
        DIR* d = opendir(".");
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
        std::sort(names.begin(), names.end());
        std::string out;
        for (const std::string& n : names) out += n + " ";
        return out;
    }

    // Opens `name`, writes three lines and closes it: 1 when all went well.
    int write_three(const char* name, int access) {
        if (!open(name, access)) return 0;
        for (const char* l : {"QV!2", "=r", "#1"}) {
            text_set(line, l);
            text_write_line(file, line);
        }
        return file_close(file);
    }
};

// While the file is being written the target keeps its old content, and the new lines go to a
// hidden temporary name beside it. Close swaps them, and only T.QV is left.
TEST_F(AtomicFiles, TheTargetChangesOnlyWhenTheFileIsClosed) {
    write_file("T.QV", "old\r\n");
    ASSERT_EQ(open("T.QV", ACCESS_CREATE_TRUNCATE), 1);
    text_set(line, "new");
    ASSERT_EQ(text_write_line(file, line), 1);
    EXPECT_EQ(read_file("T.QV"), "old\r\n");
    std::string during = listing();
    EXPECT_EQ(during.rfind(".T.QV.zavrin-", 0), 0u) << during;  // the hidden temporary file beside it
    ASSERT_EQ(file_close(file), 1);
    EXPECT_EQ(read_file("T.QV"), "new\r\n");
    EXPECT_EQ(listing(), "T.QV ");
}

// Three lines make six writes (text and line end), then the sync and the rename: eight steps. Each
// step and each error must leave OLD.QV as it was and no temporary file. A new file must not be
// created at all.
TEST_F(AtomicFiles, AFailureAtEveryStepLeavesTheOldFileAndNoTemporaryFile) {
    write_file("OLD.QV", "QV!2\r\n=v\r\n#1\r\n:n\r\nkeep\r\n");
    const std::string old = read_file("OLD.QV");
    // Three lines are six writes (text, line end), then the sync and the rename.
    for (int at = 1; at <= 8; ++at) {
        for (int error : {ENOSPC, EFBIG, EIO}) {
            atomic::arm(at, error);
            EXPECT_EQ(write_three("OLD.QV", ACCESS_CREATE_TRUNCATE), 0) << at;
            // The handle's error is the host error mapped through file_error_from_errno, so EFBIG
            // and ENOSPC both read as 6.
            EXPECT_EQ(file->error, file_error_from_errno(error)) << at;
            EXPECT_EQ(read_file("OLD.QV"), old) << "step " << at;
            EXPECT_EQ(listing(), "OLD.QV ") << "step " << at;
            atomic::arm(at, error);
            EXPECT_EQ(write_three("NEW.QV", ACCESS_CREATE_NEW), 0) << at;
            EXPECT_EQ(listing(), "OLD.QV ") << "a new file is not left behind, step " << at;
        }
    }
    // arm(9) never fires. The final steps count of 8 confirms the step numbering above.
    atomic::arm(9);  // one step more than there are: everything succeeds
    EXPECT_EQ(write_three("OLD.QV", ACCESS_CREATE_TRUNCATE), 1);
    EXPECT_EQ(read_file("OLD.QV"), "QV!2\r\n=r\r\n#1\r\n");
    EXPECT_EQ(atomic::steps, 8);
}

TEST_F(AtomicFiles, DiscardingLeavesTheOldFile) {
    write_file("D.QV", "old\r\n");
    ASSERT_EQ(open("D.QV", ACCESS_CREATE_TRUNCATE), 1);
    text_set(line, "new");
    ASSERT_EQ(text_write_line(file, line), 1);
    // file_discard closes the handle without replacing the target or leaving the temporary file.
    EXPECT_EQ(file_discard(file), 1);
    EXPECT_EQ(file->kind, FileKind::Closed);
    EXPECT_EQ(read_file("D.QV"), "old\r\n");
    EXPECT_EQ(listing(), "D.QV ");
}

TEST_F(AtomicFiles, ABreakDuringTheWritingDiscardsIt) {
    write_file("B.QV", "old\r\n");
    ASSERT_EQ(open("B.QV", ACCESS_CREATE_TRUNCATE), 1);
    text_set(line, "new");
    ASSERT_EQ(text_write_line(file, line), 1);
    raise_break();
    // The pending break makes this write fail. After that, close returns 0 even though the break
    // was taken.
    EXPECT_EQ(text_write_line(file, line), 0);
    take_break();
    EXPECT_EQ(file_close(file), 0);
    EXPECT_EQ(read_file("B.QV"), "old\r\n");
    EXPECT_EQ(listing(), "B.QV ");
}

// CREATE_NEW is checked again at close. RACE.QV, made after the open, makes close fail with
// FILE_ERR_EXISTS. The other writer's content stays, and no temporary file is left.
TEST_F(AtomicFiles, CreateNewRefusesAFileThatAppearedMeanwhile) {
    ASSERT_EQ(open("RACE.QV", ACCESS_CREATE_NEW), 1);
    text_set(line, "mine");
    ASSERT_EQ(text_write_line(file, line), 1);
    write_file("RACE.QV", "theirs\r\n");
    EXPECT_EQ(file_close(file), 0);
    EXPECT_EQ(file->error, FILE_ERR_EXISTS);
    EXPECT_EQ(read_file("RACE.QV"), "theirs\r\n");
    EXPECT_EQ(listing(), "RACE.QV ");
}

TEST_F(AtomicFiles, TheReplacedFileKeepsItsPermissionsAndOwner) {
    write_file("P.QV", "old\r\n");
    ASSERT_EQ(chmod("P.QV", 0640), 0);
    // Only root can chown the file to uid 65534. As an ordinary user the owner must stay the
    // caller.
    bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown("P.QV", 65534, 65534), 0);
    }
    ASSERT_EQ(write_three("P.QV", ACCESS_CREATE_TRUNCATE), 1);
    struct stat info {};
    ASSERT_EQ(stat("P.QV", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
    } else {
        EXPECT_EQ(info.st_uid, geteuid());
    }
    // A new file gets what a plain create gives, not the temporary file's 0600.
    mode_t mask = umask(022);
    ASSERT_EQ(write_three("N.QV", ACCESS_CREATE_NEW), 1);
    umask(mask);
    ASSERT_EQ(stat("N.QV", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// Writing through L.QV replaces real/M.QV and leaves L.QV a symbolic link. The listing shows no
// temporary file beside the link.
TEST_F(AtomicFiles, ASymbolicLinkIsFollowedAndKept) {
    ASSERT_EQ(mkdir("real", 0777), 0);
    write_file("real/M.QV", "old\r\n");
    ASSERT_EQ(symlink("real/M.QV", "L.QV"), 0);
    ASSERT_EQ(write_three("L.QV", ACCESS_CREATE_TRUNCATE), 1);
    struct stat info {};
    ASSERT_EQ(lstat("L.QV", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read_file("real/M.QV"), "QV!2\r\n=r\r\n#1\r\n");
    EXPECT_EQ(listing(), "L.QV real ");
}

// In a child process (the limit and the ignored signal stay there): writes
// past a 64-byte file-size limit over OLD.QV; exits with the error code.
int write_past_a_size_limit(FileHandle* file, TextBuffer* line) {
    // SIGXFSZ is ignored so a write past the limit fails with EFBIG instead of ending the process.
    // 99 and 98 mark setup failures.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
    if (!file_open(file, ACCESS_CREATE_TRUNCATE, MODE_TEXT, reinterpret_cast<const uint8_t*>("OLD.QV"), 6)) return 98;
    text_set(line, "0123456789012345678901234567890123456789");
    // Each line is 40 characters plus CR LF, 42 bytes, so the second line crosses the 64-byte
    // limit.
    for (int i = 0; i < 4; ++i)
        if (!text_write_line(file, line)) break;
    int error = file->error;
    file_close(file);
    return error;
}

TEST_F(AtomicFiles, AFileSizeLimitReadsAsAFullDiskAndLeavesTheOldFile) {
    write_file("OLD.QV", "QV!2\r\nold\r\n");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child returns the file error code as its exit status, and the parent checks that it is
    // 6.
    if (child == 0) _exit(write_past_a_size_limit(file, line));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), FILE_ERR_DISK_FULL);
    EXPECT_STREQ(file_error_code_text(WEXITSTATUS(status)), "Disk Space or Disk Directory Full");
    EXPECT_EQ(read_file("OLD.QV"), "QV!2\r\nold\r\n");
    EXPECT_EQ(listing(), "OLD.QV ");
}

// file_open_host takes a host path as is: the typed-name limit does not apply. CREATE_NEW on an
// existing file gives FILE_ERR_EXISTS, and a missing directory gives FILE_ERR_NOT_FOUND.
TEST_F(AtomicFiles, HostPathsOfAnyLengthOpenForWriting) {
    std::string deep = "a-directory-with-a-rather-long-name-for-the-recovery-files-of-the-program";
    ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    std::string path = dir + "/" + deep + "/recovery.QV";
    ASSERT_GT(path.size(), 80u);
    ASSERT_EQ(file_open_host(file, ACCESS_CREATE_TRUNCATE, path.c_str()), 1);
    text_set(line, "QV!2");
    ASSERT_EQ(text_write_line(file, line), 1);
    ASSERT_EQ(file_close(file), 1);
    EXPECT_EQ(read_file(path), "QV!2\r\n");
    EXPECT_EQ(file_open_host(file, ACCESS_CREATE_NEW, path.c_str()), 0);
    EXPECT_EQ(file->error, FILE_ERR_EXISTS);
    EXPECT_EQ(file_open_host(file, ACCESS_CREATE_TRUNCATE, (dir + "/no-such-dir/r.QV").c_str()), 0);
    EXPECT_EQ(file->error, FILE_ERR_NOT_FOUND);
}

// Tries to replace RO.QV, a file the process may not write: 0 when that was
// refused with "File is Protected".
int replace_read_only(FileHandle* file) {
    // 1 means the open succeeded; 2 means it failed with an error other than FILE_ERR_PROTECTED.
    if (file_open(file, ACCESS_CREATE_TRUNCATE, MODE_TEXT, reinterpret_cast<const uint8_t*>("RO.QV"), 5) != 0) return 1;
    return file->error == FILE_ERR_PROTECTED ? 0 : 2;
}

// The directory is writable, so a replacement by temporary file and rename would not be stopped by
// the directory. The open itself must honour the file's 0444 bits.
TEST_F(AtomicFiles, AFileThatMayNotBeWrittenIsNotReplacedThroughItsDirectory) {
    write_file("RO.QV", "old\r\n");
    ASSERT_EQ(chmod("RO.QV", 0444), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);  // the directory is writable: only the file's own bits protect it
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An ordinary user runs the check as itself. As root the child first drops to 65534 and
        // exits with 9 if that fails.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
        _exit(replace_read_only(file));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 opened anyway, 2 another error, 9 no ordinary user";
    EXPECT_EQ(read_file("RO.QV"), "old\r\n");
    EXPECT_EQ(listing(), "RO.QV ");
}

// Four writing handles are open at once, with this fixture's handle as a fifth. After the four are
// closed, both the four files and E.QV can be created.
TEST_F(AtomicFiles, FourFilesCanBeWrittenAtOnce) {
    FileHandle* more[4];
    const char* names[] = {"A.QV", "B.QV", "C.QV", "D.QV"};
    for (int i = 0; i < 4; ++i) {
        more[i] = file_create();
        ASSERT_EQ(file_open(more[i], ACCESS_CREATE_NEW, MODE_TEXT, reinterpret_cast<const uint8_t*>(names[i]), 4), 1);
    }
    // The fifth writer is refused with FILE_ERR_SOFTWARE, and nothing of it appears in the
    // listing.
    EXPECT_EQ(open("E.QV", ACCESS_CREATE_NEW), 0);  // a fifth finds no room for its names
    EXPECT_EQ(file->error, FILE_ERR_SOFTWARE);
    for (FileHandle* f : more) {
        EXPECT_EQ(file_close(f), 1);
        file_free(f);
    }
    EXPECT_EQ(listing(), "A.QV B.QV C.QV D.QV ");
    EXPECT_EQ(open("E.QV", ACCESS_CREATE_NEW), 1);
}

// The line reader reads ahead: the handle's position is still where the
// next line starts, for file_tell, file_seek and a line written in place.
TEST_F(Files, ReadingAheadKeepsTheHandlesPosition) {
    // After reading "first", file_tell is 7 even though the reader has read ahead. "SECOND" is
    // written at 7 over "second", which has the same length, and the next read gives "third".
    write_file("AHEAD.TXT", "first\r\nsecond\r\nthird\r\n");
    ASSERT_TRUE(open("AHEAD.TXT", ACCESS_EXISTING));
    ASSERT_TRUE(text_read_line(file, line));
    EXPECT_EQ(text(), "first");
    EXPECT_EQ(file_tell(file), 7);
    const uint8_t over[] = {'S', 'E', 'C', 'O', 'N', 'D'};
    ASSERT_TRUE(file_write_line(file, over, 6));  // written where the reader stands
    ASSERT_TRUE(text_read_line(file, line));
    EXPECT_EQ(text(), "third");
    ASSERT_TRUE(file_seek(file, 7));
    ASSERT_TRUE(text_read_line(file, line));
    EXPECT_EQ(text(), "SECOND");
    EXPECT_EQ(file_close(file), 1);
    EXPECT_EQ(read_file("AHEAD.TXT"), "first\r\nSECOND\r\nthird\r\n");
}

// With large models on, written lines are gathered: file_tell, file_seek and
// reading see them all the same, and closing writes them.
TEST_F(Files, GatheredLinesAreWrittenBeforeAnythingLooksAtTheFile) {
    // large_models is set here and reset before the final read, since the fixture's TearDown
    // leaves it alone. file_tell gives 15 = 3 × (3 + 2) counting the gathered lines. Seeking to 5
    // reads the second "abc".
    large_models = 1;
    write_file("BEHIND.TXT", "");
    ASSERT_TRUE(open("BEHIND.TXT", ACCESS_EXISTING));
    const uint8_t a[] = {'a', 'b', 'c'};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(file_write_line(file, a, 3));
    EXPECT_EQ(file_tell(file), 15);
    ASSERT_TRUE(file_seek(file, 5));
    ASSERT_TRUE(text_read_line(file, line));
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(file_close(file), 1);
    large_models = 0;
    EXPECT_EQ(read_file("BEHIND.TXT"), "abc\r\nabc\r\nabc\r\n");
}
