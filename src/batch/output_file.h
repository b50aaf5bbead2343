// Where batch mode writes a file it is given (--output, --save): one rule
// for every output.
//
// A plain file is written as the model's storage writes one: to a hidden
// temporary file beside it, synced and renamed over it only when every byte
// was written, keeping its permission bits; a file that may not be written
// is refused ("File is Protected"), and a symbolic link, even a dangling
// one, is followed, never replaced. "-", "/dev/stdout", "/dev/stderr" and
// "/dev/fd/N" are written to that open descriptor, in its own mode (a shell's
// ">>" appends). A FIFO is written only when someone reads it, after a short
// wait for a reader. Other devices are written in place. Failures carry a
// message of the file layer's texts, or one saying what is wrong.
#pragma once

#include <string>

#include "engine/system/files.h"

class OutputFile {
public:
    OutputFile();
    ~OutputFile();  // abandons a file that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the path for writing; a FIFO is given `fifo_wait_ms` for a
    // reader to come. Returns true, or false with the reason in `error` and
    // nothing changed or left behind.
    bool open(const std::string& path, int fifo_wait_ms, std::string& error);
    // Appends the bytes; false with the reason in `error` (the file is then
    // abandoned).
    bool write(const std::string& bytes, std::string& error);
    // Puts the file in place (or closes the descriptor); false with the
    // reason in `error`, the target then as it was.
    bool commit(std::string& error);
    // Removes the temporary file; the target stays as it was.
    void abandon();
    // True while a temporary file stands in for the target.
    bool replacing() const { return replacing_; }

private:
    FileHandle handle_;
    bool replacing_ = false;
};

// A FIFO with no reader is given this long (in milliseconds) when it is
// named as --output, for a reader started next to the program.
constexpr int OUTPUT_FIFO_WAIT_MS = 2000;

// Opens, writes and commits the bytes (see OutputFile). FIFOs get
// `fifo_wait_ms` for a reader.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error,
                           int fifo_wait_ms = OUTPUT_FIFO_WAIT_MS);
