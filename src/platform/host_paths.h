// Program names to host paths.
//
// Names are code page 437 and are carried to the host as UTF-8. Each part of
// a path that does not exist as written is looked up ignoring the case of
// its letters: when exactly one entry of that directory matches, its real
// name is used, so "model.qv" opens "MODEL.QV".
#pragma once

#include <string>

// The host path for a code page 437 name (NUL-terminated).
std::string host_path(const char* name);

// 1 if the two names are equal when letters are compared ignoring case.
int same_name_ignoring_case(const char* a, const char* b);
