// What a host path names when a file is to be written there, beyond a plain
// file: an open descriptor of this process ("/dev/stdout", "/dev/stderr",
// "/dev/fd/N", "/proc/self/fd/N"), which is written where it stands and
// keeps its append mode; a FIFO, which is written only when someone reads
// it; and a chain of symbolic links, which is followed to the name at its
// end, even when no file exists there yet (a dangling link), so that the
// links stay links.
#pragma once

#include <string>

// The descriptor number the path names ("/dev/stdout" is 1), or -1 when it
// names none. Looks at the text only.
int path_descriptor(const char* path);

// A copy of the descriptor `number` (close-on-exec), sharing its file
// position and append mode; -1 with errno set (EBADF when it is not open).
int duplicate_descriptor(int number);

// Opens the FIFO at `path` for writing. Waits up to `wait_ms` milliseconds
// (0: not at all) for a reader to open it; -1 with errno ENXIO when none
// did, or the open's own errno. The descriptor returned blocks as usual.
int open_fifo_for_writing(const char* path, int wait_ms);

// The path with every symbolic link along its last component followed:
// the name a write should create or replace. A dangling link gives the name
// it points to (relative links taken from the link's directory). Returns
// false with errno ELOOP after 40 links, or the errno of a link that cannot
// be read; `target` is then the path as given.
bool follow_links(const std::string& path, std::string& target);
