// Atomic replacement of a file: a temporary file beside the target, synced
// and renamed over it.
#include "engine/system/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/system/files.h"
#include "engine/system/write_target.h"

namespace {

constexpr int HOST_NAME_BYTES = 256;  // one directory entry's name and its NUL
constexpr int SLOTS = 4;
constexpr const char* TEMPORARY_MARK = ".zavrin-";
constexpr int TEMPORARY_EXTRA = 1 + 8 + 6;  // the leading dot, the mark and six letters
constexpr int NAME_ATTEMPTS = 100;

FileWriteHook write_hook = nullptr;

// The names of one file being written.
struct Names {
    const FileHandle* owner;  // nullptr when the slot is free
    char target[HOST_NAME_BYTES];     // the target's name in the handle's directory
    char temporary[HOST_NAME_BYTES];  // the temporary file's name there
};

Names slots[SLOTS];

Names* names_of(const FileHandle* file) {
    for (Names& n : slots)
        if (n.owner == file) return &n;
    return nullptr;
}

Names* claim_names(const FileHandle* file) {
    if (Names* n = names_of(file)) return n;
    return names_of(nullptr);
}

// Six letters or digits that differ from call to call and process to process.
void unique_letters(char* out) {
    static unsigned long counter = 0;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long x = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20) ^
                      (++counter * 2654435761UL);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 6; ++i) {
        out[i] = letters[x % 36];
        x /= 36;
    }
    out[6] = 0;
}

mode_t current_umask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

void forget(FileHandle* file) {
    file->replacing = REPLACE_NONE;
    file->directory = -1;
    if (Names* n = names_of(file)) n->owner = nullptr;
}

// The target's attributes go to the temporary file: owner and group where
// the host allows it, then the permission bits. A new file gets the bits a
// plain create would have given it.
void copy_attributes(FileHandle* file, const Names* names) {
    struct stat old {};
    if (fstatat(file->directory, names->target, &old, 0) == 0 && S_ISREG(old.st_mode)) {
        if (fchown(file->handle, old.st_uid, old.st_gid) != 0) (void)!fchown(file->handle, static_cast<uid_t>(-1), old.st_gid);
        (void)fchmod(file->handle, old.st_mode & 07777);
    } else {
        (void)fchmod(file->handle, 0666 & ~current_umask());
    }
}

int rename_into_place(FileHandle* file, const Names* names) {
    int dir = file->directory;
    if (file->replacing == REPLACE_NEW) {
        if (renameat2(dir, names->temporary, dir, names->target, RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A file system without the no-replace rename: look first.
        if (faccessat(dir, names->target, F_OK, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    }
    return renameat(dir, names->temporary, dir, names->target) == 0 ? 0 : errno;
}

}  // namespace

void files_set_write_hook(FileWriteHook hook) { write_hook = hook; }

int replace_step(int step) { return write_hook ? write_hook(static_cast<FileWriteStep>(step)) : 0; }

int replace_begin(FileHandle* file, const char* path, int replacing) {
    forget(file);
    std::string target;
    if (!follow_links(path, target)) return -1;  // write where the links point, never over one
    struct stat info {};
    if (stat(target.c_str(), &info) == 0) {
        if (replacing == REPLACE_NEW) {
            errno = EEXIST;
            return -1;
        }
        if (S_ISDIR(info.st_mode)) {
            errno = EACCES;
            return -1;
        }
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return -1;  // a protected file stays so
    }
    std::size_t slash = target.rfind('/');
    std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        errno = EACCES;
        return -1;
    }
    if (base.size() + TEMPORARY_EXTRA >= static_cast<std::size_t>(HOST_NAME_BYTES)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    Names* names = claim_names(file);
    if (!names) {
        errno = EMFILE;
        return -1;
    }
    int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    char letters[7];
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        unique_letters(letters);
        std::snprintf(names->temporary, sizeof names->temporary, ".%s%s%s", base.c_str(), TEMPORARY_MARK, letters);
        int fd = openat(dir, names->temporary, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            std::snprintf(names->target, sizeof names->target, "%s", base.c_str());
            names->owner = file;
            file->directory = dir;
            file->replacing = static_cast<int16_t>(replacing);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    int saved = errno;
    close(dir);
    forget(file);
    errno = saved;
    return -1;
}

int replace_commit(FileHandle* file) {
    Names* names = names_of(file);
    if (!names) {
        replace_abandon(file);
        return EBADF;
    }
    copy_attributes(file, names);
    int error = replace_step(FILE_STEP_SYNC);
    if (!error && fsync(file->handle) != 0 && errno != EINVAL) error = errno;
    int fd = file->handle;
    file->handle = -1;
    if (close(fd) != 0 && errno != EINTR && !error) error = errno;
    if (!error) error = replace_step(FILE_STEP_RENAME);
    if (!error) error = rename_into_place(file, names);
    if (error) {
        replace_abandon(file);
        return error;
    }
    // The rename is on its way to the disk; the file's bytes already are, so
    // a failure here can only leave the old file in place.
    (void)fsync(file->directory);
    close(file->directory);
    forget(file);
    return 0;
}

void replace_remove_temporaries_now() {
    for (const Names& n : slots)
        if (n.owner && n.owner->directory >= 0) (void)unlinkat(n.owner->directory, n.temporary, 0);
}

void replace_abandon(FileHandle* file) {
    if (file->handle >= 0) close(file->handle);
    file->handle = -1;
    if (file->directory >= 0) {
        if (Names* names = names_of(file)) unlinkat(file->directory, names->temporary, 0);
        close(file->directory);
    }
    forget(file);
}

