// Batch mode's output files, written through the file layer's atomic
// replacement (see output_file.h).
#include "batch/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/system/file_errors.h"
#include "engine/system/file_replace.h"
#include "engine/system/write_target.h"

namespace {

// The file layer's text for the errno value, so that --output and --save
// say the same of the same fault; a file size limit is named as such.
std::string error_text(int error) {
    // The file layer's text comes from its own code for the errno value; EFBIG alone gets the
    // extra note, so a size limit is not mistaken for a plain write failure.
    std::string text = file_error_code_text(file_error_from_errno(error));
    if (error == EFBIG) text += " (the file size limit was reached)";
    return text;
}

// Loops until every byte is out, since a write may take fewer bytes than it is given; on false,
// errno holds the reason for the caller's message.
bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes no bytes would loop forever, so it ends the write and is reported
            // as a full device.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The wait is shown in seconds cut to three characters: 2000 ms gives to_string(2.0) = "2.000000",
// shown as "2.0".
std::string fifo_refusal(int wait_ms) {
    if (wait_ms <= 0) return "a FIFO that no one reads: nothing was written";
    return "a FIFO that no one reads (waited " + std::to_string(wait_ms / 1000.0).substr(0, 3) +
           " s): nothing was written";
}

}  // namespace

// A handle of -1 is the closed state that write and commit test, and that abandon leaves behind.
OutputFile::OutputFile() {
    handle_.handle = -1;
    handle_.error = 0;
    handle_.mode = MODE_TEXT;
    handle_.kind = FileKind::Closed;
    handle_.name[0] = 0;
    handle_.replacing = REPLACE_NONE;
    handle_.writeError = 0;
    handle_.directory = -1;
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const std::string& path, int fifo_wait_ms, std::string& error) {
    // A previous file that was not committed is discarded first, so reopening never leaves its
    // temporary file behind.
    abandon();
    // "-" is turned into "/dev/stdout" so that it takes the same descriptor path as the named
    // form.
    std::string given = path == "-" ? "/dev/stdout" : path;
    // A named descriptor keeps replacing_ false, so commit and abandon only close what
    // duplicate_descriptor returned; a negative result is reported as that number not being open.
    if (int number = path_descriptor(given.c_str()); number >= 0) {
        handle_.handle = duplicate_descriptor(number);
        if (handle_.handle < 0) error = "descriptor " + std::to_string(number) + " is not open";
        return handle_.handle >= 0;
    }
    std::string target;
    // Links are resolved to their final target first, so the stat and the replacement below act on
    // the file the link points to, never on the link itself.
    if (!follow_links(given, target)) {
        error = error_text(errno);
        return false;
    }
    struct stat info {};
    // A path that does not exist yet fails stat and falls through to the replacement below, which
    // creates it; an existing non-regular file is written in place.
    if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            error = "a directory, not a file";
            return false;
        }
        bool fifo = S_ISFIFO(info.st_mode);
        handle_.handle = fifo ? open_fifo_for_writing(target.c_str(), fifo_wait_ms)
                              : ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        // ENXIO from the FIFO open means no reader came within the wait, which gets its own
        // message.
        if (handle_.handle < 0) error = fifo && errno == ENXIO ? fifo_refusal(fifo_wait_ms) : error_text(errno);
        return handle_.handle >= 0;
    }
    handle_.handle = replace_begin(&handle_, target.c_str(), REPLACE_EXISTING);
    if (handle_.handle < 0) {
        // EISDIR is reported as EACCES, so it reads as a file that may not be written.
        error = error_text(errno == EISDIR ? EACCES : errno);
        return false;
    }
    // Set only after replace_begin succeeded: commit and abandon use it to choose between the
    // replacement's calls and a plain close.
    replacing_ = true;
    return true;
}

bool OutputFile::write(const std::string& bytes, std::string& error) {
    if (handle_.handle < 0) {
        error = error_text(EBADF);
        return false;
    }
    if (write_all(handle_.handle, bytes)) return true;
    error = error_text(errno);
    // A failed write abandons at once, so a half-written temporary file is removed; a later commit
    // then fails with EBADF instead of putting it in place.
    abandon();
    return false;
}

bool OutputFile::commit(std::string& error) {
    if (handle_.handle < 0) {
        error = error_text(EBADF);
        return false;
    }
    int failed = 0;
    if (replacing_) {
        // Cleared before replace_commit, so the destructor's abandon does not act on the
        // replacement again, even when the commit failed.
        replacing_ = false;
        failed = replace_commit(&handle_);
    } else if (::close(handle_.handle) != 0 && errno != EINTR) {
        failed = errno;
    }
    // The handle is closed either way, so a second commit reports EBADF and a later abandon does
    // nothing.
    handle_.handle = -1;
    if (failed) error = error_text(failed);
    return failed == 0;
}

void OutputFile::abandon() {
    if (replacing_) {
        replace_abandon(&handle_);
        replacing_ = false;
    } else if (handle_.handle >= 0) {
        ::close(handle_.handle);
    }
    handle_.handle = -1;
}

// Each step runs only after the one before it succeeded; on any failure the destructor abandons
// the file, leaving the target as it was.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error, int fifo_wait_ms) {
    OutputFile file;
    return file.open(path, fifo_wait_ms, error) && file.write(bytes, error) && file.commit(error);
}
