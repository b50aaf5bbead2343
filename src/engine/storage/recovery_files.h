// Recovery files: where a model with changes not saved is kept when the
// program is about to lose it (a quit, a reset, a hang-up, a shutdown), how
// they are found again, and how old ones go.
//
// They live in $XDG_STATE_HOME/zavrin/ (when XDG_STATE_HOME is an absolute
// path), else in ~/.local/state/zavrin/, a directory private to the user.
// Each is an ordinary whole-model file, written atomically and never over
// another file: recovery-20261213-041500.QV, and recovery-20261213-041500-2.QV
// and so on when that name is taken (two copies of the program ending in the
// same second each get their own). A hidden file ".offered" in the directory
// carries, as its modification time, that of the newest file the start-up
// notice has named, so that the notice names only files written since.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// The directory recovery files go to (no trailing "/"); empty when neither
// XDG_STATE_HOME nor a home directory is known.
std::string recovery_directory();

// Makes `directory` and the directories above it that are missing (mode
// 0700). Returns 0, or the file error code (file_errors.h) of the failure.
int make_recovery_directory(const std::string& directory);

// Writes the whole model to a new recovery file in `directory` (which must
// exist), under the first free name for the present second. Sets `path` to
// the file written. Returns 0, or the file error code of the failure (no
// file, not even a partial one, is then left). Allocates nothing from the
// program's heap and ignores the break flag.
int write_recovery_file_in(const std::string& directory, std::string& path);

// The same in recovery_directory(), made first when missing.
int write_recovery_file(std::string& path);

// 1 when a file name (without its directory) is a recovery file's.
int is_recovery_file_name(const char* name);

struct RecoveryFile {
    std::string path;
    timespec modified{};
    long long size = 0;
};

// The recovery files of recovery_directory(), newest first (by
// modification time, then by name). Empty when there are none.
std::vector<RecoveryFile> list_recovery_files();

// The files of `files` (newest first) not yet named by a start-up notice.
std::vector<RecoveryFile> recovery_files_not_offered(const std::vector<RecoveryFile>& files);

// Notes that the notice named everything up to and including `newest`.
void mark_recovery_files_offered(const RecoveryFile& newest);

// How many recovery files are kept, and for how long.
constexpr int RECOVERY_FILES_KEPT = 20;
constexpr int RECOVERY_DAYS_KEPT = 30;

// Removes the recovery files older than RECOVERY_DAYS_KEPT days before
// `now` and all but the newest RECOVERY_FILES_KEPT, except the one at the
// path `spare` (the model about to be opened). Returns how many went.
int clean_up_recovery_files(std::time_t now, const std::string& spare = "");

// The text of the first rule in a model file (its code page 437 bytes as
// read), or "" when it has none or cannot be read.
std::string first_rule_of(const std::string& path);
