// Program names to host paths, and where the running program lives.
//
// Names are code page 437 and are carried to the host as UTF-8. Each part of
// a path that does not exist as written is looked up ignoring the case of
// its letters: when exactly one entry of that directory matches, its real
// name is used, so "model.qv" opens "MODEL.QV".
//
// The program finds its own data (the help file) relative to its
// executable: beside it in a build tree, and in ../share/zavrin when it is
// installed under any prefix.
#pragma once

#include <string>

// The host path for a code page 437 name (NUL-terminated).
std::string host_path(const char* name);

// 1 if the two names are equal when letters are compared ignoring case.
int same_name_ignoring_case(const char* a, const char* b);

// The directory of the running executable (a host path, no trailing "/"),
// or "" when the system cannot tell. Valid for the whole run.
const char* program_directory();

// The installed data directory: program_directory() followed by
// "/../share/zavrin", or "" when the program's directory is unknown.
const char* installed_data_directory();

// The same two for an executable at `executable` (a host path); for tests.
std::string directory_of(const std::string& executable);
std::string data_directory_beside(const std::string& directory);
