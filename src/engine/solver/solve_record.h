// The record the solve command keeps of its last run: that a solve ran, its
// result, and a fingerprint of the model as the solve left it.
//
// The fingerprint covers everything a solve reads or leaves: the rules
// (their slots, texts, statuses and every value their nodes use), the
// variables on the sheet (their values and types, units and first guesses)
// and the unit sheet's rows. Any edit, load, reset or row command changes
// it, so comparing it with the model of now tells whether the last solve
// still describes the model, whatever path the change took.
#pragma once

#include <cstdint>

struct SolveRecord {
    int16_t solved;        // 1 once a solve ran (since start or the last reset)
    int16_t result;        // 1 solved, 0 failed
    int16_t outcome;       // a SolveOutcome, judged as the solve ended
    uint64_t fingerprint;  // the model as the solve left it
};

extern SolveRecord last_solve;

// A 64-bit hash of the model's solving state; reading it changes nothing.
uint64_t model_fingerprint();

// True when the model changed after the last solve: its fingerprint differs,
// or the status line asks for F9 after a solve that succeeded.
bool solve_record_stale();
