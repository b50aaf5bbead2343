// Helpers shared by the shell's screen tests: a temporary working directory,
// the free-memory figure the status line should show, and a direct set-up
// for calling menus and message-line operations without running the program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/terminal/keyboard.h"

// Makes a fresh directory the working directory for the test's lifetime.
class ScopedWorkDir {
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    // Writes a file (lines joined with CR LF) into the directory.
    void write(const char* name, const std::vector<std::string>& lines) const;
    const std::string& path() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
};

// " 597/" as the status line shows the arena's free memory now.
std::string free_memory_text();

// Sets up the sheets, buffers and the headless backend as the start-up does
// (without the notice, the configuration file or the main loop), so that a
// test can call shell operations directly with keys queued in advance.
class ShellDirect : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Queues keys for the operation about to be called.
    void queue(std::initializer_list<KeyCode> codes);
};
