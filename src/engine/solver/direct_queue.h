// The direct solver's queue of rules: which rules a pass must visit.
//
// A rule that did nothing in a pass does nothing again until a value it
// shares with another rule changes; the queue knows, for every Value that
// two or more rules use, which rules use it, and visits in each pass only
// the rules some change reached, in rule-sheet order. A change made while
// rule i acts reaches a rule above i in the same pass and one at or below i
// in the next, exactly as the full passes over all rules would see it, so
// the results, statuses, errors and pass counts are the same; a chain of
// rules costs time in proportion to its length, not its length squared.
// A model with a rule that reaches variables by their names (GIVEN, KNOWN,
// EVLTD, VALUE) has every rule visited in every pass, as that rule's
// dependencies cannot be known before it runs.
#pragma once

#include "engine/rules/graph.h"

// Builds the rules' incidence for the rule sheet's rows 0..last (once per
// solve, in time linear in the rules' sizes) and puts every row in the
// first pass. Uses memory of the host, not the arena.
void queue_start(int last);

// Begins the next pass with the rows queued for it; false when none are.
// The direct solver calls it for the first pass and after each pass that
// made progress.
bool queue_next_pass();

// The next row of the current pass (ascending), or -1 when the pass is done.
int queue_take();

// Around one rule's step: queue_before notes the state of the Values the
// row `index` shares, queue_after queues the rules that use a shared Value
// that changed (above `index` in this pass, the others in the next), and,
// when `again` is set, the row itself in the next pass.
void queue_before(int index);
void queue_after(int index, bool again);
