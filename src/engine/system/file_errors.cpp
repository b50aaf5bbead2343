// File error texts and the mapping of host errors onto them.
#include "engine/system/file_errors.h"

#include <cerrno>

#include "engine/system/files.h"

// Indexed by error code, so the order must follow the FILE_ERR_ constants from 0 to 15.
const char* const file_error_texts[FILE_ERROR_COUNT] = {
    "No Error",
    "Invalid File Specification",
    "File Does Not Exist",
    "File Already Exists",
    "File is Protected",
    "Disk is Protected",
    "Disk Space or Disk Directory Full",
    "Disk-Related Software Error",
    "No Such Device or Device Not Ready",
    "Disk Data or I/O Error",
    "Disk Hardware Error",
    "End of File",
    "Line Too Long",
    "Filename Contains Wildcard",
    "Device is Not Mounted",
    "Unknown Error",
};

const char* file_error_code_text(int code) {
    // Out-of-range codes such as -1 or 16 are shown as index 15.
    if (code < 0 || code >= FILE_ERROR_COUNT) code = FILE_ERR_UNKNOWN;
    return file_error_texts[code];
}

const char* file_error_text(const FileHandle* file) { return file_error_code_text(file->error); }

namespace {

struct ErrnoCode {
    int host;
    int code;
};

// Searched in order for the first matching host value; ENOTDIR (a path part that is not a
// directory) reads as "File Does Not Exist", like ENOENT.
constexpr ErrnoCode ERRNO_CODES[] = {
    {ENOENT, FILE_ERR_NOT_FOUND},  {ENOTDIR, FILE_ERR_NOT_FOUND}, {EEXIST, FILE_ERR_EXISTS},
    {EACCES, FILE_ERR_PROTECTED},  {EPERM, FILE_ERR_PROTECTED},   {EROFS, FILE_ERR_DISK_PROTECTED},
    {ENOSPC, FILE_ERR_DISK_FULL},  {EDQUOT, FILE_ERR_DISK_FULL},  {EFBIG, FILE_ERR_DISK_FULL},
    {EIO, FILE_ERR_IO},            {ENXIO, FILE_ERR_NO_DEVICE},   {ENODEV, FILE_ERR_NO_DEVICE},
    {ENOMEDIUM, FILE_ERR_NO_DEVICE}, {ENAMETOOLONG, FILE_ERR_INVALID_NAME},
};

}  // namespace

int file_error_from_errno(int host_errno) {
    for (const ErrnoCode& e : ERRNO_CODES)
        if (e.host == host_errno) return e.code;
    // Any unlisted host value, for example EINVAL, becomes code 7, "Disk-Related Software Error".
    return FILE_ERR_SOFTWARE;
}
