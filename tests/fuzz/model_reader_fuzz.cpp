// Fuzzes the model reader with a save-load round trip. The input is a model
// file, loaded into a fresh program. Whatever the load kept must save, and
// the saved file must load completely into a fresh program and save again
// to the very same bytes: the writer writes only what the reader accepts,
// and the reader keeps everything the writer wrote.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384) return 0;
    fuzz::InWorkDir here;
    fuzz::fresh_program();
    fuzz::write_file("IN.QV", std::string(reinterpret_cast<const char*>(data), size));
    int outcome = fuzz::load("IN.QV");
    fuzz::check(outcome >= LOAD_COMPLETE && outcome <= LOAD_TOO_LARGE, "load outcome");
    if (outcome == LOAD_NOT_STORAGE || outcome == LOAD_FILE_ERROR || outcome == LOAD_TOO_LARGE) return 0;

    int saved = fuzz::save("A.QV");
    if (saved == -1) return 0;  // the arena is full: nothing more to learn
    fuzz::check(saved == 1, "a loaded model saves");
    std::string first = fuzz::file_bytes("A.QV");

    fuzz::fresh_program();
    int again = fuzz::load("A.QV");
    if (again != LOAD_COMPLETE) {
        std::fprintf(stderr, "saved file (outcome %d):\n%s\n", again, first.c_str());
        fuzz::fail("a saved model loads completely");
    }
    fuzz::check(fuzz::save("B.QV") == 1, "a reloaded model saves");
    std::string second = fuzz::file_bytes("B.QV");
    if (first != second) {
        std::fprintf(stderr, "first save:\n%s\nsecond save:\n%s\n", first.c_str(), second.c_str());
        fuzz::fail("a saved model saves again to the same bytes");
    }
    return 0;
}
