// Saving never loses a model: a full disk at any write, a kill between two
// writes, exhausted memory or a failing allocation leave the old file byte
// for byte (and a new file absent), and a save with memory exhausted still
// works. The model is written by the real writer; the disk steps fail
// through the file layer's write hook.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/storage/storage_fixture.h"
#include "engine/system/file_errors.h"
#include "support/app_harness.h"

namespace {

int steps = 0;
int fail_at = 0;

int full_disk_at(FileWriteStep) { return ++steps == fail_at ? ENOSPC : 0; }
int count_steps(FileWriteStep) { return ++steps, 0; }
int kill_at(FileWriteStep) {
    if (++steps == fail_at) kill(getpid(), SIGKILL);
    return 0;
}

void hook(FileWriteHook h, int at = 0) {
    steps = 0;
    fail_at = at;
    files_set_write_hook(h);
}

// The names in the working directory that are not hidden, sorted.
std::string visible_files() {
    std::vector<std::string> names;
    DIR* d = opendir(".");
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
}

// Every name in the working directory, hidden ones included.
int entry_count() {
    int count = 0;
    DIR* d = opendir(".");
    while (dirent* e = readdir(d)) count += e->d_name[0] != '.' || (e->d_name[1] && std::strcmp(e->d_name, ".."));
    closedir(d);
    return count;
}

std::string file_bytes_of(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The model whose file is overwritten: different from the one saved.
const std::vector<std::string> old_model = {"QV!2", "=v", "#1", ":n", "old", ":v", "1", ":s", "i",
                                            "=r", "#1", ":r", "old = 1", "%Tr,f,0,1,0,1,0"};

class SaveSafety : public StorageTest {
protected:
    void TearDown() override {
        files_set_write_hook(nullptr);
        heap_fail_after(-1);
        StorageTest::TearDown();
    }

    // A model with every sheet in use and lines of every kind.
    void build_model() {
        ASSERT_EQ(enter('r', 0, 'r', "area = width * height"), 0);
        ASSERT_EQ(enter('r', 1, 'r', "cost = area * price"), 0);
        ASSERT_EQ(enter('v', 1, 'i', "2.5"), 0);
        ASSERT_EQ(enter('v', 2, 'i', "4"), 0);
        ASSERT_EQ(enter('v', 2, 'c', "metres"), 0);
        ASSERT_EQ(enter('u', 0, 'f', "m"), 0);
        ASSERT_EQ(enter('u', 0, 't', "cm"), 0);
        ASSERT_EQ(enter('u', 0, 'm', "100"), 0);
    }

    std::string old_bytes() {
        std::string bytes;
        for (const std::string& line : old_model) bytes += line + "\r\n";
        return bytes;
    }
};

TEST_F(SaveSafety, AFullDiskAtEveryStepLeavesTheOldFileByteForByte) {
    build_model();
    hook(count_steps);
    ASSERT_EQ(save("COUNT.QV"), 1);
    const int total = steps;  // every write, then the sync and the rename
    const std::string saved = file_bytes("COUNT.QV");
    ASSERT_EQ(unlink("COUNT.QV"), 0);
    write_lines("OLD.QV", old_model);
    const std::string old = old_bytes();
    ASSERT_EQ(file_bytes("OLD.QV"), old);
    int identical = 0;
    for (int at = 1; at <= total; ++at) {
        hook(full_disk_at, at);
        text_set(work_text, "OLD.QV");
        ASSERT_TRUE(text_open_file(storage_file, work_text, 0, ACCESS_CREATE_TRUNCATE, MODE_TEXT));
        int written = write_model(storage_file, SAVE_WHOLE_MODEL);
        int closed = file_close(storage_file);
        EXPECT_FALSE(written && closed) << "step " << at;
        EXPECT_EQ(storage_file->error, FILE_ERR_DISK_FULL) << "step " << at;
        identical += file_bytes("OLD.QV") == old;
        EXPECT_EQ(file_bytes("OLD.QV"), old) << "step " << at;
        EXPECT_EQ(entry_count(), 1) << "no temporary file is left, step " << at;
        hook(full_disk_at, at);
        EXPECT_EQ(save("NEW.QV"), at <= total - 2 ? 0 : 1) << "step " << at;
        EXPECT_EQ(visible_files(), "OLD.QV ") << "a failed new file leaves nothing, step " << at;
        EXPECT_EQ(entry_count(), 1) << "step " << at;
    }
    EXPECT_EQ(identical, total);
    RecordProperty("steps", total);
    RecordProperty("old_bytes", static_cast<int>(old.size()));
    RecordProperty("new_bytes", static_cast<int>(saved.size()));
    hook(nullptr);
    ASSERT_EQ(save("OLD.QV"), 1);  // and with room on the disk, the save replaces it
    EXPECT_EQ(file_bytes("OLD.QV"), saved);
}

TEST_F(SaveSafety, AKillBetweenAnyTwoStepsLeavesTheOldFile) {
    build_model();
    hook(count_steps);
    ASSERT_EQ(save("COUNT.QV"), 1);
    const int total = steps;
    hook(nullptr);
    ASSERT_EQ(unlink("COUNT.QV"), 0);
    write_lines("OLD.QV", old_model);
    const std::string old = old_bytes();
    for (int at = 1; at <= total; ++at) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            hook(kill_at, at);
            save("OLD.QV");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "step " << at;
        EXPECT_EQ(file_bytes("OLD.QV"), old) << "step " << at;
        EXPECT_EQ(visible_files(), "OLD.QV ") << "step " << at;
    }
    // The old file still loads as it was.
    fresh_program();
    EXPECT_EQ(load("OLD.QV"), LOAD_COMPLETE);
    EXPECT_EQ(name_of(static_cast<Variable*>(sheet_get_row(variable_sheet, 0))->name), "old");
}

TEST_F(SaveSafety, TheWriterAllocatesNothing) {
    build_model();
    text_set(work_text, "M.QV");
    ASSERT_TRUE(text_open_file(storage_file, work_text, 0, ACCESS_CREATE_TRUNCATE, MODE_TEXT));
    heap_fail_after(0);  // every allocation from here on fails
    unsigned long before = heap_allocation_count();
    EXPECT_EQ(write_model(storage_file, SAVE_WHOLE_MODEL), 1);
    EXPECT_EQ(file_close(storage_file), 1);
    EXPECT_EQ(heap_allocation_count(), before);
    EXPECT_EQ(write_model_file("M2.QV"), 0);
    heap_fail_after(-1);
    EXPECT_EQ(file_bytes("M2.QV"), file_bytes("M.QV"));
}

TEST_F(SaveSafety, WriteModelFileSavesTheWholeModelWithoutTheScreen) {
    build_model();
    ASSERT_EQ(save("VIA_HANDLE.QV"), 1);
    std::string screen_before = screen_text_dump();
    int presents_before = headless_presents();
    raise_break();  // a pending break does not stop a save on the way out
    EXPECT_EQ(write_model_file("VIA_PATH.QV"), 0);
    take_break();
    EXPECT_EQ(file_bytes("VIA_PATH.QV"), file_bytes("VIA_HANDLE.QV"));
    EXPECT_EQ(screen_text_dump(), screen_before);
    EXPECT_EQ(headless_presents(), presents_before);
    write_lines("OLD.QV", old_model);
    hook(full_disk_at, 3);
    EXPECT_EQ(write_model_file("OLD.QV"), FILE_ERR_DISK_FULL);
    EXPECT_EQ(file_bytes("OLD.QV"), old_bytes());
    hook(nullptr);
    EXPECT_EQ(write_model_file("NODIR/R.QV"), FILE_ERR_NOT_FOUND);
}

// Through the whole program: F4 with the overwrite question.

const std::vector<std::string> small_model = {
    "QV!2", "=v", "#1", ":n", "x", ":v", "2", ":s", "i", "#2", ":n", "y", ":s", "b",
    "=u", "=r", "#1", ":r", "y = 3*x", "%Tv,f,0,1,0,1,0", "%Or,f,0,1,0,1,0"};

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string bytes_of(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

HarnessOptions small_model_loaded() {
    HarnessOptions options;
    options.args = {"SMALL"};
    return options;
}

// Saves the model over OLD.QV with F4, answering the overwrite question.
void save_over_old(AppHarness& h) {
    h.keys({KEY_F4});
    h.text("OLD");
    h.keys({KEY_ENTER});
    EXPECT_NE(h.screen().find("Overwrite filename: OLD.QV ?"), std::string::npos) << h.screen();
    h.keys({'Y'});
}

// Takes blocks from the arena until the status line reads " LOW " (free
// memory under 1 KB) or, with `all`, " OUT " (not a 256-byte block left).
std::vector<void*> exhaust_memory(bool all) {
    std::vector<void*> taken;
    for (std::size_t size : {65536u, 4096u, 1024u, 256u, 64u, 16u, 1u}) {
        for (;;) {
            std::size_t keep = size >= 256 ? 4 + size / 256 + 1 : 4;  // never past " LOW "
            if (!all && heap_free_blocks() < keep) break;
            void* block = alloc_zeroed(size);
            if (!block) break;
            taken.push_back(block);
        }
    }
    return taken;
}

TEST(SaveWithLittleMemory, F4SavesWhenMemoryIsLowOrOut) {
    for (bool all : {false, true}) {
        ScopedWorkDir dir;
        dir.write("SMALL.QV", small_model);
        dir.write("OLD.QV", old_model);
        AppHarness h;
        h.start(small_model_loaded());
        std::vector<void*> taken = exhaust_memory(all);
        h.keys({KEY_REDRAW});
        EXPECT_EQ(h.line(0).substr(73, 5), all ? " OUT " : " LOW ");
        h.keys({KEY_F4});
        EXPECT_EQ(trimmed(h.line(1)), "Save; filename: SMALL");
        h.text("COPY");
        h.keys({KEY_ENTER});
        EXPECT_EQ(file_bytes_of("COPY.QV"), bytes_of(small_model)) << (all ? "OUT" : "LOW");
        save_over_old(h);
        EXPECT_EQ(file_bytes_of("OLD.QV"), bytes_of(small_model)) << (all ? "OUT" : "LOW");
        EXPECT_EQ(h.beeps(), 0);
        for (void* block : taken) release(block);
    }
}

TEST(SaveWithLittleMemory, EveryAllocationOfASaveFailingInTurn) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    AppHarness h;
    h.start(small_model_loaded());
    const std::string old = bytes_of(old_model);
    dir.write("OLD.QV", old_model);
    unsigned long before = heap_allocation_count();
    save_over_old(h);
    const long allocations = static_cast<long>(heap_allocation_count() - before);
    EXPECT_EQ(file_bytes_of("OLD.QV"), bytes_of(small_model));
    EXPECT_EQ(allocations, 0) << "the prompt, the question and the writer use fixed buffers";
    for (long n = 0; n <= allocations; ++n) {
        dir.write("OLD.QV", old_model);
        heap_fail_after(n);
        save_over_old(h);
        heap_fail_after(-1);
        std::string bytes = file_bytes_of("OLD.QV");
        if (trimmed(h.line(1)) == "Out of memory")
            EXPECT_EQ(bytes, old) << "allocation " << n;
        else
            EXPECT_EQ(bytes, bytes_of(small_model)) << "allocation " << n;
        h.keys({KEY_REDRAW});
    }
    RecordProperty("allocations", static_cast<int>(allocations));
}

TEST(SaveWithLittleMemory, AFullDiskShowsItsTextAndKeepsTheOldFile) {
    ScopedWorkDir dir;
    dir.write("SMALL.QV", small_model);
    dir.write("OLD.QV", old_model);
    AppHarness h;
    h.start(small_model_loaded());
    // 21 lines are 42 writes (text, line end), then the sync and the rename.
    for (int at : {1, 5, 43, 44}) {  // the header, a record, the sync, the rename
        hook(full_disk_at, at);
        save_over_old(h);
        EXPECT_EQ(trimmed(h.line(1)), "Disk Space or Disk Directory Full") << at;
        EXPECT_EQ(file_bytes_of("OLD.QV"), bytes_of(old_model)) << at;
        hook(full_disk_at, at);
        h.keys({KEY_F4});
        h.text("FRESH");
        h.keys({KEY_ENTER});
        EXPECT_EQ(trimmed(h.line(1)), "Disk Space or Disk Directory Full") << at;
        EXPECT_EQ(visible_files(), "OLD.QV SMALL.QV ") << at;
    }
    hook(count_steps);
    save_over_old(h);
    EXPECT_EQ(steps, 44);
    EXPECT_EQ(file_bytes_of("OLD.QV"), bytes_of(small_model));
    files_set_write_hook(nullptr);
}

}  // namespace
