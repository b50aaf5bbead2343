// Files: opening, line reading and writing in text mode, closing and
// deleting, with every failure turned into a file error code.
#include "engine/system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/model_limits.h"
#include "engine/system/dir_search.h"
#include "engine/system/file_errors.h"
#include "engine/system/file_names.h"
#include "engine/system/file_replace.h"
#include "engine/system/host_paths.h"
#include "engine/system/memory.h"
#include "engine/system/printer.h"
#include "engine/system/write_target.h"

FileHandle* storage_file = nullptr;

namespace {

constexpr uint8_t CTRL_Z = 0x1A;
constexpr const char* HELP_FILE_NAME = "ZAVRIN.HLP";

// Bytes read ahead of the line reader for one handle, so that a model file
// of a hundred thousand lines costs a few dozen reads, not two system
// calls a line. While it holds a handle, the host's file position runs
// ahead of the handle's: `position` is where the next line starts, and
// file_tell, file_seek, writing and closing put the two back in step.
struct ReadAhead {
    const FileHandle* file = nullptr;  // null when it holds nothing
    off_t position = 0;
    std::vector<uint8_t> data;
    std::size_t at = 0;   // data[at, end) are the bytes from `position` on
    std::size_t end = 0;
    bool ended = false;   // the host had no more bytes
};
ReadAhead ahead;
constexpr std::size_t READ_AHEAD_BYTES = 64 * 1024;

// Lines written to a disk file while large models are on, kept until 64 KB
// have gathered (a model of a hundred thousand lines then costs a few dozen
// writes, not two a line) and written out before the file is closed,
// read, told or moved in. With large models off every line is written at
// once, as it always was.
struct WriteBehind {
    FileHandle* file = nullptr;  // null when it holds nothing
    std::vector<uint8_t> data;
};
WriteBehind behind;
constexpr std::size_t WRITE_BEHIND_BYTES = 64 * 1024;

// After the current directory: beside the executable (a build tree), then
// the installed data directory relative to it.
const char* help_dirs[2] = {program_directory(), installed_data_directory()};

int fail(FileHandle* file, int code) {
    file->error = static_cast<int16_t>(code);
    return 0;
}

int succeed(FileHandle* file) {
    file->error = FILE_ERR_NONE;
    return 1;
}

bool is_help_file(const char* name) {
    return !std::strchr(name, '/') && same_name_ignoring_case(name, HELP_FILE_NAME);
}

// Opening an existing file: for reading and writing, or for reading alone
// when writing is refused (read-only files, installed data). Directories
// are refused as the old system refused them: access denied.
int open_existing(const std::string& path) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == EISDIR) errno = EACCES;
    if (fd >= 0) {
        struct stat info {};
        if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            close(fd);
            errno = EACCES;
            return -1;
        }
    }
    return fd;
}

// The help file where a freshly built or installed program keeps it. The
// directories are host paths already, used as they are.
int open_help_elsewhere() {
    for (const char* dir : help_dirs) {
        if (!dir || !*dir) continue;
        std::string path = std::string(dir) + "/" + HELP_FILE_NAME;
        int fd = open_existing(path);
        if (fd >= 0) return fd;
    }
    errno = ENOENT;
    return -1;
}

int opened(FileHandle* file, int fd) {
    if (ahead.file == file) ahead.file = nullptr;
    file->handle = fd;
    file->kind = FileKind::Disk;
    return succeed(file);
}

// A FIFO is written only when someone reads it: with no reader the bytes
// would go nowhere, and a save into it would seem done.
int open_fifo(FileHandle* file, const std::string& path) {
    int fd = open_fifo_for_writing(path.c_str(), 0);
    return fd < 0 ? fail(file, file_error_from_errno(errno)) : opened(file, fd);
}

// Creating a file: an open descriptor of this process ("/dev/stdout") is
// written where it stands, in its own mode; a device (a character device, a
// pipe) is opened and written in place; a disk file is written to a
// temporary file that takes its place when it is closed (file_replace.h).
// "Create new" refuses any existing name except a character device, which
// it keeps open.
int open_for_writing(FileHandle* file, int access, const std::string& path) {
    if (int number = path_descriptor(path.c_str()); number >= 0) {
        int fd = duplicate_descriptor(number);
        return fd < 0 ? fail(file, FILE_ERR_NO_DEVICE) : opened(file, fd);
    }
    struct stat info {};
    bool exists = stat(path.c_str(), &info) == 0;
    if (access == ACCESS_CREATE_NEW) {
        if (exists && S_ISCHR(info.st_mode)) {
            int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
            return fd < 0 ? fail(file, file_error_from_errno(errno)) : opened(file, fd);
        }
        struct stat link {};
        if (exists || lstat(path.c_str(), &link) == 0) return fail(file, FILE_ERR_EXISTS);
    } else if (exists && S_ISFIFO(info.st_mode)) {
        return open_fifo(file, path);
    } else if (exists && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        int fd = open(path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
        return fd < 0 ? fail(file, file_error_from_errno(errno)) : opened(file, fd);
    }
    int fd = replace_begin(file, path.c_str(), access == ACCESS_CREATE_NEW ? REPLACE_NEW : REPLACE_EXISTING);
    if (fd < 0) return fail(file, file_error_from_errno(errno == EISDIR ? EACCES : errno));
    return opened(file, fd);
}

int open_text(FileHandle* file, int access) {
    DeviceName device = device_name(file->name);
    if (device == DeviceName::Printer) {
        if (!printer_begin()) return fail(file, FILE_ERR_NO_DEVICE);
        file->kind = FileKind::Printer;
        return succeed(file);
    }
    if (device == DeviceName::Null) {
        file->kind = FileKind::Null;
        return succeed(file);
    }
    std::string path = host_path(file->name);
    int fd = -1;
    switch (access) {
        case ACCESS_EXISTING:
            fd = open_existing(path);
            if (fd < 0 && errno == ENOENT && is_help_file(file->name)) fd = open_help_elsewhere();
            break;
        case ACCESS_CREATE_NEW:
        case ACCESS_CREATE_TRUNCATE:
            return open_for_writing(file, access, path);
        default:
            return fail(file, FILE_ERR_SOFTWARE);
    }
    if (fd < 0) return fail(file, file_error_from_errno(errno));
    if (ahead.file == file) ahead.file = nullptr;
    file->handle = fd;
    file->kind = FileKind::Disk;
    return succeed(file);
}

// Reads up to `count` bytes at the file position, retrying interruptions.
long read_some(int fd, uint8_t* into, long count) {
    long total = 0;
    while (total < count) {
        ssize_t n = read(fd, into + total, static_cast<std::size_t>(count - total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return total > 0 ? total : -1;
        if (n == 0) break;
        total += n;
    }
    return total;
}

bool write_all(int fd, const uint8_t* bytes, long count) {
    while (count > 0) {
        if (int refused = replace_step(FILE_STEP_WRITE)) {
            errno = refused;
            return false;
        }
        ssize_t n = write(fd, bytes, static_cast<std::size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        count -= n;
    }
    return true;
}


// Drops what was read ahead for the handle (all handles when null),
// moving the host's file position back to where the reader stands.
void settle_read_ahead(const FileHandle* file) {
    if (!ahead.file || (file && ahead.file != file)) return;
    if (ahead.file->handle >= 0) lseek(ahead.file->handle, ahead.position, SEEK_SET);
    ahead.file = nullptr;
}

// At least `want` bytes from the reader's position in ahead.data (fewer at
// the end of the file): true, or false on a read error.
bool fill_read_ahead(FileHandle* file, std::size_t want) {
    if (ahead.file != file) {
        settle_read_ahead(nullptr);
        off_t start = lseek(file->handle, 0, SEEK_CUR);
        if (start < 0) return false;
        ahead.file = file;
        ahead.position = start;
        ahead.at = ahead.end = 0;
        ahead.ended = false;
    }
    if (ahead.end - ahead.at >= want || ahead.ended) return true;
    if (ahead.end > ahead.at) std::memmove(ahead.data.data(), ahead.data.data() + ahead.at, ahead.end - ahead.at);
    ahead.end -= ahead.at;
    ahead.at = 0;
    std::size_t room = want > READ_AHEAD_BYTES ? want : READ_AHEAD_BYTES;
    if (ahead.data.size() < room) ahead.data.resize(room);
    long got = read_some(file->handle, ahead.data.data() + ahead.end, static_cast<long>(ahead.data.size() - ahead.end));
    if (got < 0) {
        settle_read_ahead(file);
        return false;
    }
    if (static_cast<std::size_t>(got) < ahead.data.size() - ahead.end) ahead.ended = true;
    ahead.end += static_cast<std::size_t>(got);
    return true;
}

// Writes out the lines gathered for the file: true, or false with the
// error noted in the handle (the lines are dropped either way).
bool flush_write_behind(FileHandle* file) {
    if (behind.file != file) return true;
    behind.file = nullptr;
    bool ok = write_all(file->handle, behind.data.data(), static_cast<long>(behind.data.size()));
    behind.data.clear();
    if (ok) return true;
    int code = errno == EBADF ? FILE_ERR_PROTECTED : file_error_from_errno(errno);
    if (file->writeError <= 0) file->writeError = static_cast<int16_t>(code);
    fail(file, code);
    return false;
}

// Gathers a line for the file; 1, or 0 when writing out what was gathered failed.
int write_behind(FileHandle* file, const uint8_t* bytes, int count) {
    if (behind.file != file) {
        if (behind.file && !flush_write_behind(behind.file)) return 0;
        behind.file = file;
    }
    behind.data.insert(behind.data.end(), bytes, bytes + count);
    behind.data.push_back('\r');
    behind.data.push_back('\n');
    if (behind.data.size() >= WRITE_BEHIND_BYTES && !flush_write_behind(file)) return 0;
    return succeed(file);
}

int read_disk_line(FileHandle* file, uint8_t* buffer, int capacity) {
    if (!flush_write_behind(file)) return 0;
    // Room for a whole line of `capacity` bytes and its CR LF.
    std::size_t want = static_cast<std::size_t>(capacity) + 2;
    if (!fill_read_ahead(file, want)) return fail(file, FILE_ERR_IO);
    const uint8_t* raw = ahead.data.data() + ahead.at;
    long got = static_cast<long>(ahead.end - ahead.at < want ? ahead.end - ahead.at : want);
    long i = 0;
    int stored = 0;
    enum { RUN_OUT, LINE_END, TOO_LONG } ending = RUN_OUT;
    while (i < got) {
        uint8_t b = raw[i];
        if (b == CTRL_Z) break;  // the end of the file's text
        if (b == '\n') {
            ++i;
            ending = LINE_END;
            break;
        }
        if (b == '\r' && i + 1 < got && raw[i + 1] == '\n') {
            i += 2;
            ending = LINE_END;
            break;
        }
        if (stored == capacity) {
            ending = TOO_LONG;
            break;
        }
        buffer[stored++] = b;
        ++i;
    }
    ahead.at += static_cast<std::size_t>(i);
    ahead.position += i;
    if (ending == LINE_END) {
        file->error = FILE_ERR_NONE;
        return stored;
    }
    if (ending == TOO_LONG) {
        file->error = FILE_ERR_LINE_TOO_LONG;
        return stored;
    }
    if (stored == 0) return fail(file, FILE_ERR_END);
    return stored;  // the last line, without a line end: the error stays as it was
}

int read_search_entry(FileHandle* file, uint8_t* buffer, int capacity) {
    const char* slash = std::strrchr(file->name, '/');
    int directory_length = slash ? static_cast<int>(slash - file->name + 1) : 0;
    std::string pattern = host_path(file->name);
    bool directories = file->mode == MODE_SEARCH_DIRECTORIES;
    uint8_t entry[1024];
    for (;;) {
        int length = search_next(pattern.c_str(), directories, entry, static_cast<int>(sizeof entry));
        if (length < 0) return fail(file, file_error_from_errno(errno));
        if (length == 0) return fail(file, FILE_ERR_NOT_FOUND);
        int total = directory_length + length + (directories ? 1 : 0);
        if (total > capacity) continue;  // a name that cannot be held is not offered
        std::memcpy(buffer, file->name, static_cast<std::size_t>(directory_length));
        std::memcpy(buffer + directory_length, entry, static_cast<std::size_t>(length));
        if (directories) buffer[total - 1] = '/';
        file->error = FILE_ERR_NONE;
        return total;
    }
}

void mark_closed(FileHandle* file) {
    if (ahead.file == file) ahead.file = nullptr;
    if (behind.file == file) {
        behind.file = nullptr;
        behind.data.clear();
    }
    file->handle = -1;
    file->kind = FileKind::Closed;
    file->replacing = REPLACE_NONE;
    file->directory = -1;
}

// Copies what fits of a name into the handle, NUL-terminated.
void keep_name(FileHandle* file, const uint8_t* name, int length) {
    std::memcpy(file->name, name, static_cast<std::size_t>(length));
    file->name[length] = 0;
}

}  // namespace

FileHandle* file_create() {
    FileHandle* file = alloc_record<FileHandle>();
    if (file) mark_closed(file);
    return file;
}

void file_free(FileHandle* file) {
    if (!file) return;
    if (file->kind != FileKind::Closed) file_close(file);
    release(file);
}

int file_open(FileHandle* file, int access, int mode, const uint8_t* name, int length) {
    if (access == ACCESS_NONE || file->kind != FileKind::Closed) return fail(file, FILE_ERR_SOFTWARE);
    if (length >= FILE_NAME_BYTES || length < 0) return fail(file, FILE_ERR_INVALID_NAME);
    if (std::memchr(name, 0, static_cast<std::size_t>(length))) return fail(file, FILE_ERR_INVALID_NAME);
    keep_name(file, name, length);
    file->mode = static_cast<int16_t>(mode);
    file->writeError = 0;
    if (mode == MODE_SEARCH_FILES || mode == MODE_SEARCH_DIRECTORIES) {
        if (!search_begin()) return fail(file, FILE_ERR_SOFTWARE);
        file->kind = FileKind::Search;
        return succeed(file);
    }
    if (has_wildcard(file->name)) return fail(file, FILE_ERR_WILDCARD);
    return open_text(file, access);
}

int file_open_host(FileHandle* file, int access, const char* path) {
    if (file->kind != FileKind::Closed ||
        (access != ACCESS_EXISTING && access != ACCESS_CREATE_NEW && access != ACCESS_CREATE_TRUNCATE))
        return fail(file, FILE_ERR_SOFTWARE);
    int length = static_cast<int>(std::strlen(path));
    int shown = length < FILE_NAME_BYTES ? length : FILE_NAME_BYTES - 1;  // the end of a long path
    keep_name(file, reinterpret_cast<const uint8_t*>(path) + length - shown, shown);
    file->mode = MODE_TEXT;
    file->writeError = 0;
    if (length == 0) return fail(file, FILE_ERR_INVALID_NAME);
    if (access != ACCESS_EXISTING) return open_for_writing(file, access, path);
    int fd = open_existing(path);
    if (fd < 0) return fail(file, file_error_from_errno(errno));
    if (ahead.file == file) ahead.file = nullptr;
    file->handle = fd;
    file->kind = FileKind::Disk;
    return succeed(file);
}

int file_open_host_name(FileHandle* file, int access, const char* name, int index) {
    std::size_t length = std::strlen(name);
    std::string named(name, length);
    named.resize(length + 8);  // room for "." and an extension
    int total = add_extension(reinterpret_cast<uint8_t*>(named.data()), static_cast<int>(length),
                              static_cast<int>(named.size()), index);
    named.resize(total < 0 ? length : static_cast<std::size_t>(total));  // on failure the name as it is
    if (named.size() < static_cast<std::size_t>(FILE_NAME_BYTES))
        return file_open(file, access, MODE_TEXT, reinterpret_cast<const uint8_t*>(named.data()),
                         static_cast<int>(named.size()));
    if (std::memchr(named.data(), 0, named.size())) return fail(file, FILE_ERR_INVALID_NAME);
    return file_open_host(file, access, host_path(named.c_str()).c_str());
}

void file_remove_temporaries_now() { replace_remove_temporaries_now(); }

int file_read_line(FileHandle* file, uint8_t* buffer, int capacity) {
    switch (file->kind) {
        case FileKind::Disk:
            return read_disk_line(file, buffer, capacity);
        case FileKind::Search:
            return read_search_entry(file, buffer, capacity);
        case FileKind::Printer:
        case FileKind::Null:
            return fail(file, FILE_ERR_END);
        default:
            return fail(file, FILE_ERR_SOFTWARE);
    }
}

int file_write_line(FileHandle* file, const uint8_t* bytes, int count) {
    static const uint8_t LINE_END[2] = {'\r', '\n'};
    if (count < 0) count = 0;
    switch (file->kind) {
        case FileKind::Disk:
            settle_read_ahead(file);
            if (large_models) return write_behind(file, bytes, count);
            if (!flush_write_behind(file)) return 0;
            if (!write_all(file->handle, bytes, count) || !write_all(file->handle, LINE_END, 2)) {
                int code = errno == EBADF ? FILE_ERR_PROTECTED : file_error_from_errno(errno);
                if (file->writeError <= 0) file->writeError = static_cast<int16_t>(code);
                return fail(file, code);
            }
            return succeed(file);
        case FileKind::Printer:
            if (!printer_write(bytes, count) || !printer_write(LINE_END, 2))
                return fail(file, file_error_from_errno(errno));
            return succeed(file);
        case FileKind::Null:
            return succeed(file);
        default:
            return fail(file, FILE_ERR_SOFTWARE);
    }
}

void file_mark_incomplete(FileHandle* file) {
    if (file->writeError == 0) file->writeError = -1;
}

int file_close(FileHandle* file) {
    if (file->kind == FileKind::Disk && !flush_write_behind(file) && file->replacing == REPLACE_NONE) {
        int error = file->writeError > 0 ? file->writeError : FILE_ERR_IO;
        close(file->handle);
        mark_closed(file);
        return fail(file, error);
    }
    if (file->kind == FileKind::Disk && file->replacing != REPLACE_NONE) {
        if (file->writeError != 0) {
            int error = file->writeError > 0 ? file->writeError : FILE_ERR_NONE;
            replace_abandon(file);
            mark_closed(file);
            return fail(file, error);
        }
        int refused = replace_commit(file);
        mark_closed(file);
        return refused ? fail(file, file_error_from_errno(refused)) : succeed(file);
    }
    FileKind kind = file->kind;
    int fd = file->handle;
    mark_closed(file);  // the handle is free again whatever happens below
    switch (kind) {
        case FileKind::Search:
            search_end();
            break;
        case FileKind::Disk:
            if (close(fd) != 0 && errno != EINTR) return fail(file, FILE_ERR_SOFTWARE);
            break;
        case FileKind::Printer:
            if (!printer_finish()) return fail(file, FILE_ERR_NO_DEVICE);
            break;
        default:
            break;
    }
    return succeed(file);
}

int file_discard(FileHandle* file) {
    int16_t error = file->error;
    if (behind.file == file && file->replacing != REPLACE_NONE) {
        behind.file = nullptr;  // the file is abandoned: its lines need not be written
        behind.data.clear();
    }
    if (file->kind == FileKind::Disk && file->replacing != REPLACE_NONE) {
        replace_abandon(file);
        mark_closed(file);
    } else if (file->kind != FileKind::Closed) {
        file_close(file);
    }
    file->error = error;
    return 1;
}

int file_delete(FileHandle* file) {
    if (device_name(file->name) != DeviceName::None) return fail(file, FILE_ERR_PROTECTED);
    std::string path = host_path(file->name);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return fail(file, FILE_ERR_PROTECTED);
    if (unlink(path.c_str()) != 0) return fail(file, file_error_from_errno(errno));
    return succeed(file);
}

long file_tell(FileHandle* file) {
    if (file->kind != FileKind::Disk) return 0;
    if (ahead.file == file) return static_cast<long>(ahead.position);
    flush_write_behind(file);
    off_t at = lseek(file->handle, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<long>(at);
}

int file_seek(FileHandle* file, long position) {
    if (file->kind != FileKind::Disk || position < 0) return fail(file, FILE_ERR_SOFTWARE);
    if (ahead.file == file) ahead.file = nullptr;
    if (!flush_write_behind(file)) return 0;
    if (lseek(file->handle, position, SEEK_SET) < 0) return fail(file, file_error_from_errno(errno));
    return 1;
}

void install_critical_error_handler() {}

void files_set_help_dirs(const char* first, const char* second) {
    if (!first && !second) {
        help_dirs[0] = program_directory();
        help_dirs[1] = installed_data_directory();
        return;
    }
    help_dirs[0] = first;
    help_dirs[1] = second;
}
