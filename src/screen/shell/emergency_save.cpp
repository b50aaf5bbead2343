// The emergency save: the recovery file written on the way out, and what
// is said when it could not be written in time.
#include "screen/shell/emergency_save.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <vector>

#include "engine/storage/unsaved_changes.h"
#include "engine/system/file_errors.h"
#include "engine/system/files.h"
#include "screen/terminal/terminal.h"

namespace {

std::string message;
volatile std::sig_atomic_t save_finished = 0;  // the recovery file is complete (or none was needed)

constexpr char NOT_KEPT[] =
    "zavrin: changes not saved could not be kept: the emergency save did not finish in time\n";

}  // namespace

const char* emergency_save(int /*signal_number*/) {
    save_finished = 0;
    if (!model_unsaved || model_is_empty()) {
        save_finished = 1;
        return nullptr;
    }
    // The state directory first; the current directory when that fails.
    std::string directory = recovery_directory();
    int first_failure = make_recovery_directory(directory);
    std::string path;
    if (first_failure == 0) {
        first_failure = write_recovery_file_in(directory, path);
        if (first_failure == 0) {
            save_finished = 1;
            message = "zavrin: changes not saved were written to " + path + "\n";
            return message.c_str();
        }
    }
    char here[4096];
    if (getcwd(here, sizeof here) && write_recovery_file_in(here, path) == 0) {
        save_finished = 1;
        message = "zavrin: changes not saved were written to " + path + "\n";
        return message.c_str();
    }
    message = "zavrin: changes not saved could not be written to a recovery file";
    if (!directory.empty()) message += " in " + directory;
    message += std::string(": ") + file_error_code_text(first_failure) + "\n";
    save_finished = 1;  // said above: the deadline has nothing to add
    return message.c_str();
}

void emergency_save_deadline() {
    if (save_finished) return;
    file_remove_temporaries_now();
    ssize_t ignored = write(2, NOT_KEPT, sizeof NOT_KEPT - 1);
    (void)ignored;
}

int find_recovery_files(std::string& newest) {
    std::vector<RecoveryFile> files = list_recovery_files();
    newest = files.empty() ? "" : files.front().path;
    return static_cast<int>(files.size());
}

void install_emergency_save() { terminal_hold_ending(emergency_save, &model_unsaved, emergency_save_deadline); }
