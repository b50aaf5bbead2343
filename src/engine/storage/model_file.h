// Model files: the text format in which models are kept on disk.
//
// A model file is a header line "QV!2", then one section per sheet ("=v",
// "=u", "=r"), each a list of row records ("#" and the row number) made of
// field markers (":" and the field letter) each followed by the field's value
// on a line of its own, and at the end the window lines ("%") that restore
// the layout of the screen. Lines end in CR LF. The same format holds a whole
// model, only the named variables, or only the unit sheet.
//
// Loading merges a file into the model in memory: nothing is cleared first.
// A sheet that already has rows takes the file's rows after its own (named
// variables already listed take the file's data in their own rows).
#pragma once

#include <cstdint>

#include "engine/core/text.h"

struct FileHandle;
struct Sheet;

// What a save writes.
enum SaveKind : int {
    SAVE_WHOLE_MODEL = 0,  // the variable, unit and rule sheets and the windows
    SAVE_VARIABLES = 1,    // the named variables only
    SAVE_UNITS = 2,        // the unit sheet only
};

// Writes the header and the sections of the kind to an open file. Returns 1,
// or 0 when a line could not be written (the handle's error tells why) or a
// break is pending (the file then counts as incomplete, file_close discards
// it). Allocates nothing.
int write_model(FileHandle* file, int kind);

// Writes the model (by default the whole of it) to the host path `path`
// atomically (files.h): the file there is replaced only by a complete one.
// Shows nothing, ignores the break flag and allocates nothing from the
// heap, so it also serves when the program must save on its way out.
// Returns 0, or the file error code (file_errors.h) of what failed, the file
// at `path` then being as it was.
int write_model_file(const char* path, int kind = SAVE_WHOLE_MODEL);
// The same for a whole model, but never over another file: 3 (the file
// exists) when `path` is taken, also when another process takes it while
// this one writes.
int write_new_model_file(const char* path);

// How a load ended.
enum LoadOutcome : int {
    LOAD_COMPLETE = 0,       // the whole file was read
    LOAD_NOT_STORAGE = 1,    // "Not a valid storage file": nothing was read
    LOAD_INCOMPLETE = 2,     // stopped early: a bad record or a user break
    LOAD_OUT_OF_MEMORY = 3,  // a row object could not be made within the sheet's limit
    LOAD_FILE_ERROR = 4,     // the file failed; its handle's error tells why
    LOAD_TOO_LARGE = 5,      // large models are off and the file passes a sheet's
                             // row limit: nothing was read
};

// What batch mode says of a load refused as too large (LOAD_TOO_LARGE; batch
// itself is never limited). The screen says "Incomplete load: " and the
// title of the sheet whose limit the file passes, as for any load that stops
// early, and its help topic names the setting that opens such a file.
constexpr const char* MODEL_TOO_LARGE_TEXT = "Model too large: start with --large or set L: Y in ZAVRIN.CFG";

// Reads an open model file into the model. `progress` is the text on the
// message line while the file loads ("Loading " and the name); each sheet
// section shows it followed by ": " and the sheet's title. The model is
// marked changed and the screen repainted afterwards (not when the file is
// not a storage file, nor when it is refused as too large). While large
// models are off, a file whose records would pass a sheet's row limit is
// refused whole before anything of it is read into the model
// (load_stopped_sheet names the sheet whose limit it passes). A break while reading ends the load as incomplete.
int read_model(FileHandle* file, const TextBuffer* progress);

// The sheet whose section was being read when the last load stopped, or null.
extern Sheet* load_stopped_sheet;

// Shows what a load's outcome means to the user: the text of the file error
// (the handle's error code before it was closed),
// "Not a valid storage file", "Out of memory", "Incomplete load: " and the
// sheet's title (also for a file refused as too large), or, after a complete load in which rules did not parse,
// "Warning: parser errors detected during loading". Returns 1 when the load
// stopped early (the caller then loads no further files).
int report_load(int outcome, int file_error);
