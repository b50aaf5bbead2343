// Fuzzes the rule parser through the rule sheet: each line of the input is
// typed into the next rule row, so rules build on the variables and rows
// the earlier ones made; a last line starting with "?" is compiled as a
// value-field expression instead. Some inputs then solve the model, which
// runs the graphs the parser built. Each rule either parses or is refused
// with a parser message and leaves its row as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/solver/solve_command.h"
#include "fuzz/fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    fuzz::InWorkDir here;
    fuzz::fresh_program();
    std::string input(reinterpret_cast<const char*>(data), size);
    bool solve = !input.empty() && input[0] == '!';
    if (solve) input.erase(0, 1);
    int row = 0;
    size_t start = 0;
    while (start <= input.size() && row < 16) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line[0] == '?') {
            TextBuffer* text = text_create(200);
            if (!text) break;
            text_append_bytes(text, reinterpret_cast<const unsigned char*>(line.data()) + 1,
                              static_cast<int>(line.size()) - 1);
            if (parse_expression(text) == 0) free_node_list(node_list_head.next);
            text_free(text);
            continue;
        }
        int result = fuzz::enter('r', row, 'r', line);
        fuzz::check(result == 0 || result == EDIT_MESSAGE_TEXT || (result >= 1 && result <= 106), "accept result");
        if (result == 0) ++row;
    }
    if (solve) solve_command();
    return 0;
}
