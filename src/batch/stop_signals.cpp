// Stopping batch mode cleanly on a signal (see stop_signals.h).
#include "batch/stop_signals.h"

#include <unistd.h>

#include <cstring>

#include "engine/system/file_replace.h"

namespace {

constexpr int CAUGHT[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
constexpr size_t TEXT_BYTES = 512;

// Filled before the handlers can run, read by them only.
char program_name[64] = "zavrin";
char unchanged[TEXT_BYTES] = "";

void put(const char* text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t n = write(STDERR_FILENO, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

const char* signal_name(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "SIGHUP";
    }
}

void stop(int signal) {
    replace_remove_temporaries_now();
    put(program_name);
    put(": stopped by ");
    put(signal_name(signal));
    if (unchanged[0]) {
        put("; ");
        put(unchanged);
    }
    put("\n");
    _exit(128 + signal);
}

void copy_text(char* into, size_t capacity, const char* text) {
    size_t length = std::strlen(text);
    if (length >= capacity) length = capacity - 1;
    std::memcpy(into, text, length);
    into[length] = 0;
}

}  // namespace

StopSignals::StopSignals(const char* program) {
    copy_text(program_name, sizeof program_name, program);
    unchanged[0] = 0;
    for (size_t i = 0; i < sizeof CAUGHT / sizeof CAUGHT[0]; ++i) {
        struct sigaction action {};
        action.sa_handler = CAUGHT[i] == SIGXFSZ ? SIG_IGN : stop;
        sigemptyset(&action.sa_mask);
        for (int other : CAUGHT) sigaddset(&action.sa_mask, other);  // one stop at a time
        sigaction(CAUGHT[i], &action, &previous_[i]);
    }
}

StopSignals::~StopSignals() {
    for (size_t i = 0; i < sizeof CAUGHT / sizeof CAUGHT[0]; ++i) sigaction(CAUGHT[i], &previous_[i], nullptr);
    unchanged[0] = 0;
}

void StopSignals::note(const std::string& what) {
    // The handlers see either the old text or the new one, never a mix:
    // the stop signals are held while it changes.
    sigset_t hold, before;
    sigemptyset(&hold);
    for (int signal : CAUGHT) sigaddset(&hold, signal);
    sigprocmask(SIG_BLOCK, &hold, &before);
    copy_text(unchanged, sizeof unchanged, what.c_str());
    sigprocmask(SIG_SETMASK, &before, nullptr);
}
