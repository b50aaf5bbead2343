// The unit conversion search and the derivation of a new row's factors.
//
// The search runs depth first from the wanted unit back towards the unit the
// number is in, taking rows in row order and looking for a direct row to the
// number's unit before it goes deeper, so the chain it finds is the one a
// row-order walk finds first. Each unit is entered at most once: a unit
// given up once stays given up, and a unit that was settled keeps its
// number. Its cost therefore grows with the number of rows, not with the
// number of paths through them, and a unit that no row reaches fails at once
// however many rows the sheet holds.
#include "engine/units/convert.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/format.h"
#include "engine/model/sheet.h"

namespace {

// Applies one row to x, which is in `unit` (one end of the row). A zero
// Multiply By cannot be applied from the row's `to` end (a division by
// zero); a result that is not a finite number fails too.
bool apply_row(const UnitRow* row, const NameEntry* unit, double& x) {
    double result;
    if (unit == row->from) {
        result = x * row->multiplyBy + row->addOffset;
    } else {
        if (row->multiplyBy == 0.0) return false;  // -0.0 too
        result = (x - row->addOffset) / row->multiplyBy;
    }
    if (!std::isfinite(result)) return false;
    x = result;
    return true;
}

const NameEntry* other_end(const UnitRow* row, const NameEntry* unit) {
    if (row->to == unit) return row->from;
    if (row->from == unit) return row->to;
    return nullptr;
}

std::size_t hash_of(const NameEntry* unit) {
    auto bits = reinterpret_cast<std::uintptr_t>(unit) >> 4;
    return static_cast<std::size_t>(bits * 2654435761u);
}

// The idle rows of the unit sheet as a graph: every unit gets a number, and
// every unit the rows that touch it, in row order. Sized by the sheet.
struct UnitGraph {
    std::vector<const UnitRow*> rows;
    std::vector<const NameEntry*> units;
    std::vector<int> slot_unit;    // hash slot -> unit number, -1 when empty; a power of two
    std::vector<int> first_touch;  // rows touching unit u: touches[first_touch[u] .. first_touch[u + 1])
    std::vector<int> touches;

    int unit_count() const { return static_cast<int>(units.size()); }

    int add_unit(const NameEntry* unit) {
        std::size_t mask = slot_unit.size() - 1;
        for (std::size_t slot = hash_of(unit) & mask;; slot = (slot + 1) & mask) {
            if (slot_unit[slot] < 0) {
                slot_unit[slot] = unit_count();
                units.push_back(unit);
                return unit_count() - 1;
            }
            if (units[static_cast<std::size_t>(slot_unit[slot])] == unit) return slot_unit[slot];
        }
    }

    // The unit's number, or -1 when no idle row touches it.
    int find(const NameEntry* unit) const {
        std::size_t mask = slot_unit.size() - 1;
        for (std::size_t slot = hash_of(unit) & mask;; slot = (slot + 1) & mask) {
            if (slot_unit[slot] < 0) return -1;
            if (units[static_cast<std::size_t>(slot_unit[slot])] == unit) return slot_unit[slot];
        }
    }

    void build() {
        int last = sheet_recount(unit_sheet);
        for (int i = 0; i <= last; ++i) {
            auto* row = static_cast<const UnitRow*>(sheet_get_row(unit_sheet, i));
            if (row && !row->busy) rows.push_back(row);
        }
        // Both ends of every row and the two units asked for, at most half full.
        std::size_t slots = 256;
        while (slots < 4 * (rows.size() + 1)) slots *= 2;
        slot_unit.assign(slots, -1);
        std::vector<int> degree(2 * rows.size() + 2, 0);
        for (const UnitRow* row : rows) {
            if (row->from) ++degree[static_cast<std::size_t>(add_unit(row->from))];
            if (row->to && row->to != row->from) ++degree[static_cast<std::size_t>(add_unit(row->to))];
        }
        first_touch.assign(units.size() + 1, 0);
        for (std::size_t u = 0; u < units.size(); ++u) first_touch[u + 1] = first_touch[u] + degree[u];
        std::vector<int> fill(first_touch.begin(), first_touch.end() - 1);
        touches.assign(static_cast<std::size_t>(first_touch.back()), 0);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const UnitRow* row = rows[r];
            int index = static_cast<int>(r);
            if (row->from) touches[static_cast<std::size_t>(fill[static_cast<std::size_t>(find(row->from))]++)] = index;
            if (row->to && row->to != row->from)
                touches[static_cast<std::size_t>(fill[static_cast<std::size_t>(find(row->to))]++)] = index;
        }
    }
};

// Depth first from the wanted unit towards the number's unit, following
// rows in row order. Entering a unit, the first row between it and the
// number's unit decides at once: the number is carried through it, and the
// unit is settled with that number (or given up, when the step fails).
// Otherwise its rows lead on to further units. A unit settled with a number
// settles the unit it was reached from, through the row between them; when
// that step fails (a division by zero, an overflow) the unit it leads into
// is given up and the walk goes on with the next row of the unit before.
// A row from a unit to itself met on the way is applied after the chain
// found beyond it.
class Search {
public:
    Search(const UnitGraph& graph, const NameEntry* source)
        : graph_(graph),
          source_(source),
          state_(static_cast<std::size_t>(graph.unit_count()), UNSEEN),
          number_(static_cast<std::size_t>(graph.unit_count()), 0.0),
          reached_(static_cast<std::size_t>(graph.unit_count()), nullptr),
          stack_(static_cast<std::size_t>(graph.unit_count())) {}

    // Converts x to the target unit; false (x unchanged) when no chain works.
    bool run(const NameEntry* target, double& x) {
        int start = graph_.find(target);
        if (start < 0 || graph_.find(source_) < 0) return false;
        x_ = x;
        if (enter(start, nullptr) == SETTLED) {
            x = number_[start];
            return true;
        }
        while (depth_ > 0) {
            Frame& top = stack_[depth_ - 1];
            if (top.next >= graph_.first_touch[top.unit + 1]) {
                give_up_top();
                continue;
            }
            const UnitRow* row = graph_.rows[graph_.touches[top.next++]];
            const NameEntry* near = other_end(row, graph_.units[top.unit]);
            if (!near) continue;
            int unit = graph_.find(near);
            if (unit == top.unit) {
                if (top.loops < MAX_LOOPS) top.loop[top.loops++] = row;
                continue;
            }
            int state = state_[unit] == UNSEEN ? enter(unit, row) : state_[unit];
            if (state == SETTLED && settle_downwards(unit, row)) {
                x = number_[start];
                return true;
            }
        }
        return false;
    }

private:
    enum State : int8_t { UNSEEN, OPEN, GIVEN_UP, SETTLED };
    static constexpr int MAX_LOOPS = 4;
    struct Frame {
        int unit;
        int next;   // the next touching row to follow
        int loops;  // rows from the unit to itself met so far
        const UnitRow* loop[MAX_LOOPS];
    };

    // Enters a unit: SETTLED or GIVEN_UP when a direct row decides, OPEN
    // (and on the stack) otherwise.
    int enter(int unit, const UnitRow* through) {
        const NameEntry* name = graph_.units[unit];
        for (int k = graph_.first_touch[unit]; k < graph_.first_touch[unit + 1]; ++k) {
            const UnitRow* row = graph_.rows[graph_.touches[k]];
            if (other_end(row, name) != source_) continue;
            double y = x_;
            if (!apply_row(row, source_, y)) return state_[unit] = GIVEN_UP;
            number_[unit] = y;
            return state_[unit] = SETTLED;
        }
        reached_[unit] = through;
        stack_[depth_++] = Frame{unit, graph_.first_touch[unit], 0, {}};
        return state_[unit] = OPEN;
    }

    void give_up_top() { state_[stack_[--depth_].unit] = GIVEN_UP; }

    // The settled unit, reached through `row` from the unit on top of the
    // stack, settles that unit, and so on down the stack. True when the
    // bottom of the stack (the wanted unit) is settled.
    bool settle_downwards(int unit, const UnitRow* row) {
        while (depth_ > 0) {
            Frame& top = stack_[depth_ - 1];
            double y = number_[unit];
            bool ok = apply_row(row, graph_.units[unit], y);
            for (int i = top.loops - 1; ok && i >= 0; --i) ok = apply_row(top.loop[i], graph_.units[top.unit], y);
            if (!ok) {
                give_up_top();
                return false;
            }
            number_[top.unit] = y;
            state_[top.unit] = SETTLED;
            unit = top.unit;
            row = reached_[unit];
            --depth_;
        }
        return true;
    }

    const UnitGraph& graph_;
    const NameEntry* source_;
    double x_ = 0.0;
    std::vector<int8_t> state_;
    std::vector<double> number_;
    std::vector<const UnitRow*> reached_;
    std::vector<Frame> stack_;
    int depth_ = 0;
};

}  // namespace

int convert_units(double* number, const NameEntry* from_unit, const NameEntry* to_unit) {
    if (!from_unit || !to_unit || from_unit == to_unit) return 1;
    if (!unit_sheet) return 0;
    UnitGraph graph;
    graph.build();
    double x = *number;
    if (!Search(graph, from_unit).run(to_unit, x)) return 0;
    *number = x;
    return 1;
}

void derive_unit_factors(UnitRow* row) {
    if (row->multiplyBy != 1.0 || row->addOffset != 0.0) return;
    row->busy = 1;
    double offset = 0.0;
    if (!convert_units(&offset, row->from, row->to)) offset = 0.0;
    double one = 1.0;
    double factor = convert_units(&one, row->from, row->to) ? one - offset : 1.0;
    row->busy = 0;
    row->addOffset = offset;
    row->multiplyBy = factor;
}
