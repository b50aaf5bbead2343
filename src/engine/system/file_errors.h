// The sixteen file error codes, their texts, and the host's errors mapped
// onto them.
#pragma once

struct FileHandle;

constexpr int FILE_ERR_NONE = 0;
constexpr int FILE_ERR_INVALID_NAME = 1;
constexpr int FILE_ERR_NOT_FOUND = 2;
constexpr int FILE_ERR_EXISTS = 3;
constexpr int FILE_ERR_PROTECTED = 4;
constexpr int FILE_ERR_DISK_PROTECTED = 5;
constexpr int FILE_ERR_DISK_FULL = 6;
constexpr int FILE_ERR_SOFTWARE = 7;
constexpr int FILE_ERR_NO_DEVICE = 8;
constexpr int FILE_ERR_IO = 9;
constexpr int FILE_ERR_HARDWARE = 10;
constexpr int FILE_ERR_END = 11;
constexpr int FILE_ERR_LINE_TOO_LONG = 12;
constexpr int FILE_ERR_WILDCARD = 13;
constexpr int FILE_ERR_NOT_MOUNTED = 14;
constexpr int FILE_ERR_UNKNOWN = 15;
constexpr int FILE_ERROR_COUNT = 16;

extern const char* const file_error_texts[FILE_ERROR_COUNT];

// The text of the handle's last error.
const char* file_error_text(const FileHandle* file);
// The text of a code; codes outside 0-15 give "Unknown Error".
const char* file_error_code_text(int code);

// A host errno value as a file error code: no such file or directory 2,
// exists 3, permission denied 4, read-only file system 5, no space, quota
// or a file-size limit (EFBIG) 6, no such device or no medium 8, I/O error
// 9, name too long 1, anything else 7.
int file_error_from_errno(int host_errno);
