// Fuzzes the configuration file: the input is ZAVRIN.CFG, read as at
// start-up. The file is either accepted or refused at its first invalid
// line; the settings must stay within what the display can show.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_program.h"
#include "screen/shell/configuration.h"
#include "screen/shell/status_line.h"
#include "screen/terminal/attributes.h"
#include "screen/terminal/screen.h"
#include "screen/windows/window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    fuzz::InWorkDir here;
    fuzz::fresh_program();
    fuzz::write_file("ZAVRIN.CFG", std::string(reinterpret_cast<const char*>(data), size));
    int valid = read_configuration();
    fuzz::check(valid == 0 || valid == 1, "result");
    fuzz::check(legend_on == 0 || legend_on == 1, "legend");
    fuzz::check(colour_mode == 0 || colour_mode == 1, "colour");
    fuzz::check(storage_file->handle < 0, "the file is left open");
    repaint();
    return 0;
}
