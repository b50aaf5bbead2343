// Writing an output file whole or not at all: the bytes go to a temporary
// file beside the target, which is synced and renamed over it.
#pragma once

#include <string>

// Returns true, or false with the reason in `error` (the target unchanged).
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string& error);

// Reads a whole file, or stdin for "-". Returns true, or false with the
// reason in `error`.
bool read_whole_file(const std::string& path, std::string& bytes, std::string& error);
