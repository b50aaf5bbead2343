// The break flag and the SIGINT handler that raises it.
#include "engine/system/break_flag.h"

#include <csignal>
#include <ctime>


volatile std::sig_atomic_t break_flag = 0;
volatile std::sig_atomic_t break_serial = 0;

namespace {
// Default hooks point here so break_pending and take_break can call them without a null check.
void nothing() {}
}  // namespace

void (*break_present_hook)() = nothing;
void (*break_flush_hook)() = nothing;

namespace {

// Countdown set by break_after_polls; 0 means no simulated break is pending.
long polls_until_break = 0;
long last_present_ms = 0;
constexpr long PRESENT_EVERY_MS = 100;

// The monotonic clock keeps the presenting interval steady if the wall clock is changed.
long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

extern "C" void on_interrupt(int) { raise_break(); }

}  // namespace

void raise_break() {
    break_flag = 1;
    break_serial = break_serial + 1;
}

int break_pending() {
    // With break_after_polls(3), polls move the count 3→2→1→0, and the third poll raises the break
    // before reading the flag.
    if (polls_until_break > 0 && --polls_until_break == 0) raise_break();
    long now = now_ms();
    // Presents at most once per 100 ms however often the caller polls.
    if (now - last_present_ms >= PRESENT_EVERY_MS) {
        last_present_ms = now;
        break_present_hook();
    }
    return break_flag ? 1 : 0;
}

int take_break() {
    int was = __atomic_exchange_n(&break_flag, 0, __ATOMIC_SEQ_CST);
    if (!was) return 0;
    break_flush_hook();
    return 1;
}

void break_after_polls(long n) { polls_until_break = n > 0 ? n : 0; }

void install_break_handler() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocking read wakes up
    sigaction(SIGINT, &action, nullptr);
}

void remove_break_handler() { std::signal(SIGINT, SIG_DFL); }
