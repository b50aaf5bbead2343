// The block commands: Blank fields and Copy fields.
//
// Both work on a range of fields in one column (or of form fields on a
// subsheet) marked with the cursor, and store every field through the same
// accept pipeline as typing, so each field checks what it gets exactly as
// when the user types it. A field that refuses stops nothing in Blank fields
// (the others are blanked, then message 36 is shown) and ends Copy fields;
// the fields before it stay changed.
#pragma once

// "/" B: each marked field gets the empty text.
void blank_fields_command();
// "/" C: marks the fields to copy, then the first destination field, and
// stores the texts of the source fields there, one row after the other.
void copy_fields_command();
