// What the library keeps of one open model between calls.
//
// The engine holds one model at a time (the resident one, resident.h). The
// others wait in their scratch files with their values beside them: the
// model file keeps inputs and guesses but not what a solve computed, so
// every value is kept with its type and put back when the model comes in
// again. The last solve's explanation is kept with the handle, as the
// solver's own record of it lasts only while the model is resident.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/report.h"
#include "engine/solver/explanation.h"

// One variable's value (in the calculation unit) and first guess, by row.
struct KeptValue {
    int16_t type = 0;
    double number = 0.0;
    std::string symbol;  // the name of a symbolic value, else empty
    bool hasGuess = false;
    double guess = 0.0;
};

struct zavrin_model {
    std::string scratchPath;        // where the model waits while another is resident; empty until then
    std::vector<KeptValue> values;  // every value as it was when the model left the engine
    std::vector<KeptValue> mark;    // zavrin_mark's values
    bool marked = false;
    bool robust = false;
    std::string warning;            // the load's warning
    bool solved = false;            // a solve has run
    BatchResult result;             // the last solve as batch mode judges it
    Explanation explanation;        // its explanation (result.explanation)
    std::string outcome;            // its outcome's name, UTF-8
    std::string message;            // its first line, UTF-8
    std::string json;               // zavrin_explanation_json's text, while jsonValid
    bool jsonValid = false;
    // Texts handed out, valid until the next call on the handle.
    std::string name, unit, symbol, lines;
};
