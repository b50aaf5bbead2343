// zavrin --recover and --recover --list.
#include "screen/shell/recover_option.h"

#include <ctime>
#include <vector>

#include "engine/storage/recovery_files.h"
#include "engine/system/cp437.h"

namespace {

// A line of the list. The rule is code page 437 text, shown through its
// glyphs, so no byte of it reaches the terminal as a control.
std::string list_line(const RecoveryFile& file) {
    std::tm local{};
    localtime_r(&file.modified.tv_sec, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::string rule = first_rule_of(file.path);
    std::string shown = rule.empty() ? "(no rules)" : "";
    for (char byte : rule) cp437_append_utf8(shown, static_cast<uint8_t>(byte));
    return std::string(when) + "  " + std::to_string(file.size) + "  " + file.path + "  " + shown + "\n";
}

}  // namespace

int run_recover_option(bool list, std::FILE* out, std::FILE* err, std::string& model) {
    std::vector<RecoveryFile> files = list_recovery_files();
    if (list) {
        for (const RecoveryFile& file : files) std::fputs(list_line(file).c_str(), out);
        if (files.empty()) std::fprintf(err, "zavrin: no recovery files in %s\n", recovery_directory().c_str());
        return 0;
    }
    if (files.empty()) {
        std::fprintf(err, "zavrin: no recovery files in %s\n", recovery_directory().c_str());
        return 1;
    }
    model = files.front().path;
    return -1;
}
