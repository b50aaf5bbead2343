// Keeping the work before a command throws it away.
#include "screen/shell/keep_on_discard.h"

#include "engine/storage/recovery_files.h"
#include "engine/storage/unsaved_changes.h"
#include "engine/system/file_errors.h"
#include "screen/shell/message_line.h"

namespace {

constexpr const char* NOT_KEPT = "Unsaved changes not kept: ";
constexpr const char* AGAIN = "; repeat to discard";

std::string kept;
bool warned = false;
unsigned long warned_at = 0;  // the model's change count when the user was told

}  // namespace

int keep_before_discard() {
    kept.clear();
    if (!model_unsaved || model_is_empty()) return 1;
    std::string path;
    int error = write_recovery_file(path);
    if (error == 0) {
        kept = path;
        warned = false;
        return 1;
    }
    if (warned && warned_at == model_edit_count()) return 1;  // asked again: the user knows
    warned = true;
    warned_at = model_edit_count();
    std::string text = std::string(NOT_KEPT) + file_error_code_text(error) + AGAIN;
    show_error(text.c_str());
    return 0;
}

const std::string& last_kept_file() { return kept; }

void keep_on_discard_reset() {
    kept.clear();
    warned = false;
    warned_at = 0;
}
