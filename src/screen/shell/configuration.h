// The configuration file ZAVRIN.CFG: four display settings and the choice of
// iterative method, read once at start, before anything is painted.
//
// Each line is blank, a comment (its first non-blank character is not a
// letter), or a setting: a keyword, a colon and Y or N. Only the keyword's
// first letter matters (and for S its second): B the key legend, R robust
// iteration (the trust-region method backs plain Newton up; off
// unless set), SL the retrace synchronisation, SO the line characters of
// titles and headings, U the colour attribute set. The file is only read,
// never written. The lines themselves are read by the engine
// (engine/solver/solver_settings.h), which batch mode uses too; this part
// applies the display settings.
#pragma once

// Set by the command line's --blocks: the solve goes by blocks whatever the
// file's D says.
extern bool blocks_from_command_line;

// Reads the file through storage_file, using work_text. Returns 1 when the
// file is valid or absent, 0 when a line is invalid; the settings of the
// lines before it stay in effect and the rest of the file is not read.
int read_configuration();
