// Fuzzes batch mode's command line and output paths: the input, split at
// NUL bytes, is an argument list. The parse either succeeds with a usable
// set of options or refuses with a one-line reason; a request for help is
// found or not without harm; every argument quoted for a message holds no
// control byte and stays short; and every argument as an output path is
// classified (descriptor, links followed) without writing anything.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/batch_main.h"
#include "batch/options.h"
#include "batch/quoted.h"
#include "engine/system/write_target.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "batch options: %s\n", what);
    std::abort();
}

void check_quoted(const std::string& argument) {
    std::string shown = quoted_input(argument);
    check(shown.size() <= QUOTED_MAX_CHARS * 4 + 3, "a quoted argument stays short");
    for (unsigned char c : shown) check(c >= 0x20 && c != 0x7f, "a quoted argument holds no control byte");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> arguments{"zavrin"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());

    const char* request = batch_help_request(argc, argv.data());
    check(!request || std::string(request) == "--help" || std::string(request) == "--version", "a help request");
    BatchOptions options;
    std::string error;
    if (parse_batch_options(argc, argv.data(), options, error)) {
        check(error.empty(), "no reason on success");
        if (options.mode == BatchMode::Table) check(options.save.empty(), "--save belongs to --solve");
        if (options.mode == BatchMode::Solve) check(options.output.empty(), "--output belongs to --table");
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos, "a one-line reason");
    }
    for (const auto& argument : arguments) {
        check_quoted(argument);
        int number = path_descriptor(argument.c_str());
        check(number >= -1 && number <= 999999, "a descriptor number");
        std::string target;
        if (follow_links(argument, target)) check(!target.empty() || argument.empty(), "a link's target");
    }
    return 0;
}
