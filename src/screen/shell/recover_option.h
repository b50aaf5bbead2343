// zavrin --recover: the recovery files from the command line. With --list
// they are listed on standard output, newest first, one a line: the local
// date and time the file was written, its size in bytes, its path and its
// first rule (or "(no rules)"), separated by two blanks. Without --list the
// newest is the model the program opens.
#pragma once

#include <cstdio>
#include <string>

// Does what the options ask. Returns -1 when the program is to start with
// `model` (the newest recovery file), or the exit status: 0 after the list,
// 1 when there is no recovery file to open (said on `err`).
int run_recover_option(bool list, std::FILE* out, std::FILE* err, std::string& model);
