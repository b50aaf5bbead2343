// Typing a rule into the rule sheet of the resident model, as the rule
// column takes it: the parser checks it and lists the variables it names on
// the variable sheet (a model file's rules do not add those rows).
#pragma once

#include <string>

// Types the UTF-8 rule into the rule sheet's row (from 0). Returns true, or
// false with the parser's or the field's message in `error`.
bool enter_rule(int row, const std::string& rule, std::string& error);
