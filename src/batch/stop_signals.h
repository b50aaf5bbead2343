// What batch mode does when it is told to stop (SIGINT, SIGTERM, SIGHUP)
// or when a file grows past the size limit (SIGXFSZ).
//
// A stop removes every temporary file still being written (the files they
// were to replace stay as they were), says on stderr which signal stopped
// the program and what was left unchanged, and ends it with 128 plus the
// signal's number (130 for SIGINT, 143 for SIGTERM). SIGXFSZ is ignored, so
// that a write past `ulimit -f` fails with EFBIG and is reported as a write
// error instead of killing the program.
#pragma once

#include <csignal>
#include <string>

class StopSignals {
public:
    // Installs the handlers; `program` names the program in the message
    // (kept, not copied).
    explicit StopSignals(const char* program);
    // Puts the handlers that were there before back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // What a stop leaves unchanged, for its message ("OUT.csv is left as
    // it was"); empty for nothing.
    static void note(const std::string& what);

private:
    struct sigaction previous_[4];
};
