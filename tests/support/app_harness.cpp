// The headless app harness: the program on its own thread, parked while it
// waits for a key.
#include "support/app_harness.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/core/names.h"
#include "engine/core/variable.h"
#include "engine/system/memory.h"
#include "screen/shell/main_loop.h"
#include "screen/shell/shell_reset.h"
#include "screen/shell/startup.h"
#include "screen/terminal/render_headless.h"

namespace {

// Idle until the first start; Running while the program thread runs; Parked while it waits for a
// key; Finished once run_program has returned or been stopped.
enum class RunState { Idle, Running, Parked, Finished };

// Thrown on the program's thread to end it; never caught by program code,
// which has no exception handling.
struct StopProgram {};

// Every variable below is read and written under lock. Each state change is signalled on changed,
// which both threads wait on.
std::mutex lock;
std::condition_variable changed;
RunState state = RunState::Idle;
bool stop_requested = false;
bool program_ended = false;
int program_exit_code = -1;
std::thread program;

// Called on the program's thread when it waits for a key and none is queued.
void park() {
    // Marks the thread Parked and wakes the test thread, then blocks until the test sets Running
    // again or asks for a stop. On a stop, StopProgram unwinds the program's stack out to
    // program_thread.
    std::unique_lock<std::mutex> guard(lock);
    state = RunState::Parked;
    changed.notify_all();
    changed.wait(guard, [] { return state == RunState::Running || stop_requested; });
    if (stop_requested) throw StopProgram{};
}

// Stands in for the program's exit. It records the code under the lock, so that exited() and
// exit_code() see it, and releases the lock before throwing to end the run without leaving the
// process.
void harness_exit(int code) {
    {
        std::lock_guard<std::mutex> guard(lock);
        program_ended = true;
        program_exit_code = code;
    }
    throw StopProgram{};
}

// The texts live at namespace scope so the pointers handed to run_program stay valid while its
// thread runs. The pointer list ends in nullptr, so argc is its size minus one.
std::vector<std::string> argument_texts;
std::vector<char*> argument_pointers;

// Whether run_program returns or is stopped, Finished is set and the waiters are woken, so start
// and run_until_waiting stop waiting.
void program_thread() {
    try {
        run_program(static_cast<int>(argument_pointers.size()) - 1, argument_pointers.data());
    } catch (const StopProgram&) {
    }
    std::lock_guard<std::mutex> guard(lock);
    state = RunState::Finished;
    changed.notify_all();
}

// Lets the program run until it parks again or ends.
void run_until_waiting() {
    // A finished program is not resumed. Setting Running releases park's wait, and the test thread
    // then sleeps until the program parks again or finishes.
    std::unique_lock<std::mutex> guard(lock);
    if (state == RunState::Finished) return;
    state = RunState::Running;
    changed.notify_all();
    changed.wait(guard, [] { return state == RunState::Parked || state == RunState::Finished; });
}

// The lock is released before join, so the parked thread can take it, see stop_requested and
// throw.
void stop_program() {
    if (!program.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(lock);
        stop_requested = true;
        changed.notify_all();
    }
    program.join();
}

}  // namespace

AppHarness::~AppHarness() { stop_program(); }

// Any earlier run is stopped before the global state is reset for the next one.
// headless_on_empty(park) makes an empty key queue park the program thread, and key_waiting's
// blank is queued before initial_keys. State is set to Running before the thread starts, so the
// wait below lasts until the first park.
void AppHarness::start(const HarnessOptions& options) {
    stop_program();
    heap_reset();
    names_reset();
    variables_reset();
    shell_reset();
    large_option = options.large ? 1 : 0;
    headless_start(options.colour ? 1 : 0);
    headless_on_empty(park);
    program_exit = harness_exit;
    register_exit_handler = nullptr;
    if (options.key_waiting) headless_push_key(' ');
    for (KeyCode code : options.initial_keys) headless_push_key(code);

    argument_texts.assign(1, "zavrin");
    argument_texts.insert(argument_texts.end(), options.args.begin(), options.args.end());
    argument_pointers.clear();
    for (std::string& text : argument_texts) argument_pointers.push_back(text.data());
    argument_pointers.push_back(nullptr);

    {
        std::lock_guard<std::mutex> guard(lock);
        state = RunState::Running;
        stop_requested = false;
        program_ended = false;
        program_exit_code = -1;
    }
    program = std::thread(program_thread);
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [] { return state == RunState::Parked || state == RunState::Finished; });
}

void AppHarness::keys(std::initializer_list<KeyCode> codes) { keys(std::vector<KeyCode>(codes)); }

// An empty list returns without waking the program, and so does empty text in text().
void AppHarness::keys(const std::vector<KeyCode>& codes) {
    if (codes.empty()) return;
    for (KeyCode code : codes) headless_push_key(code);
    run_until_waiting();
}

void AppHarness::text(const char* characters) {
    if (!*characters) return;
    headless_push_text(characters);
    run_until_waiting();
}

void AppHarness::press_break() {
    headless_push_break();
    run_until_waiting();
}

std::string AppHarness::line(int row) const { return screen_text_row(row); }
std::string AppHarness::attrs(int row) const { return screen_attr_row(row); }
std::string AppHarness::screen() const { return screen_text_dump(); }

// program_ended is written on the program thread, hence the lock.
bool AppHarness::exited() const {
    std::lock_guard<std::mutex> guard(lock);
    return program_ended;
}

int AppHarness::exit_code() const {
    std::lock_guard<std::mutex> guard(lock);
    return program_exit_code;
}

int AppHarness::beeps() const { return headless_beeps(); }
