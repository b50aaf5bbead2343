// Shared helpers of the shell's screen tests.
#include "support/shell_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/core/work_objects.h"
#include "engine/model/sheet.h"
#include "engine/system/files.h"
#include "engine/system/memory.h"
#include "screen/shell/menu.h"
#include "screen/shell/shell_reset.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/render_headless.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

// Saves the current directory (or "." when getcwd fails), creates a unique directory from the
// mkdtemp pattern and enters it; failing to enter only records a test failure.
ScopedWorkDir::ScopedWorkDir() {
    char buffer[4096];
    previous_ = getcwd(buffer, sizeof buffer) ? buffer : ".";
    char pattern[] = "/tmp/zavrin_shell_XXXXXX";
    dir_ = mkdtemp(pattern);
    if (chdir(dir_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_;
}

// Leaves the temporary directory before deleting it with rm -rf, so the process never sits in a
// removed directory.
ScopedWorkDir::~ScopedWorkDir() {
    if (chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous_;
    std::string command = "rm -rf '" + dir_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
}

// Binary mode keeps the CR LF pairs untranslated; every line, the last included, ends with CR LF.
void ScopedWorkDir::write(const char* name, const std::vector<std::string>& lines) const {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
}

// A leading space, free blocks divided by 4, padding to four characters, then "/": 2388 free
// blocks give " 597/".
std::string free_memory_text() {
    std::string text = " ";
    text += std::to_string(heap_free_blocks() / 4);
    text.resize(4, ' ');
    return text + "/";
}

// Each reset runs before any start-up step; an ASSERT failure ends SetUp at that step, so later
// steps never run on missing sheets or buffers.
void ShellDirect::SetUp() {
    heap_reset();
    names_reset();
    variables_reset();
    shell_reset();
    headless_start(1);
    init_screen();
    ASSERT_TRUE(work_objects_init());
    ASSERT_TRUE(sheets_init());
    select_attributes(1);
    ASSERT_TRUE(menu_buffers_init());
    storage_file = file_create();
    ASSERT_NE(storage_file, nullptr);
    ASSERT_EQ(window_command('r'), 0);
}

// Fails the test if the operation left any queued key unread.
void ShellDirect::TearDown() { EXPECT_EQ(headless_queued(), 0) << "keys left unread"; }

// Pushes the keys in the order given, so they must be queued before the operation that reads them
// is called.
void ShellDirect::queue(std::initializer_list<KeyCode> codes) {
    for (KeyCode code : codes) headless_push_key(code);
}
