// The program's version string: shown by the command menu's letter V and
// printed by --version.
#pragma once

constexpr const char* VERSION_TEXT = "Zavrin-12/MSC";
