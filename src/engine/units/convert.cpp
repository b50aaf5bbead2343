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

#include "engine/core/format.h"
#include "engine/model/sheet.h"

namespace {

constexpr int MAX_UNITS = 2 * ROW_SLOTS + 2;  // both ends of every row, and the two asked for
constexpr int UNIT_HASH_SLOTS = 256;           // a power of two well above MAX_UNITS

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

unsigned hash_slot(const NameEntry* unit) {
    auto bits = reinterpret_cast<std::uintptr_t>(unit) >> 4;
    return static_cast<unsigned>(bits * 2654435761u) & (UNIT_HASH_SLOTS - 1);
}

// The idle rows of the unit sheet as a graph: every unit gets a number, and
// every unit the rows that touch it, in row order.
struct UnitGraph {
    const UnitRow* rows[ROW_SLOTS];
    int row_count = 0;
    const NameEntry* units[MAX_UNITS];
    int unit_count = 0;
    int16_t slot_unit[UNIT_HASH_SLOTS];  // hash slot -> unit number, -1 when empty
    int first_touch[MAX_UNITS + 1];      // rows touching unit u: touches[first_touch[u] .. first_touch[u + 1])
    int16_t touches[2 * ROW_SLOTS];

    int add_unit(const NameEntry* unit) {
        for (unsigned slot = hash_slot(unit);; slot = (slot + 1) & (UNIT_HASH_SLOTS - 1)) {
            if (slot_unit[slot] < 0) {
                slot_unit[slot] = static_cast<int16_t>(unit_count);
                units[unit_count] = unit;
                return unit_count++;
            }
            if (units[slot_unit[slot]] == unit) return slot_unit[slot];
        }
    }

    // The unit's number, or -1 when no idle row touches it.
    int find(const NameEntry* unit) const {
        for (unsigned slot = hash_slot(unit);; slot = (slot + 1) & (UNIT_HASH_SLOTS - 1)) {
            if (slot_unit[slot] < 0) return -1;
            if (units[slot_unit[slot]] == unit) return slot_unit[slot];
        }
    }

    void build() {
        for (int16_t& s : slot_unit) s = -1;
        int last = sheet_recount(unit_sheet);
        for (int i = 0; i <= last && i < ROW_SLOTS; ++i) {
            auto* row = static_cast<const UnitRow*>(sheet_get_row(unit_sheet, i));
            if (row && !row->busy) rows[row_count++] = row;
        }
        int degree[MAX_UNITS] = {};
        for (int r = 0; r < row_count; ++r) {
            if (rows[r]->from) ++degree[add_unit(rows[r]->from)];
            if (rows[r]->to && rows[r]->to != rows[r]->from) ++degree[add_unit(rows[r]->to)];
        }
        first_touch[0] = 0;
        for (int u = 0; u < unit_count; ++u) first_touch[u + 1] = first_touch[u] + degree[u];
        int fill[MAX_UNITS];
        for (int u = 0; u < unit_count; ++u) fill[u] = first_touch[u];
        for (int r = 0; r < row_count; ++r) {
            auto index = static_cast<int16_t>(r);
            if (rows[r]->from) touches[fill[find(rows[r]->from)]++] = index;
            if (rows[r]->to && rows[r]->to != rows[r]->from) touches[fill[find(rows[r]->to)]++] = index;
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
    Search(const UnitGraph& graph, const NameEntry* source) : graph_(graph), source_(source) {}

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
    int8_t state_[MAX_UNITS] = {};
    double number_[MAX_UNITS] = {};
    const UnitRow* reached_[MAX_UNITS] = {};
    Frame stack_[MAX_UNITS];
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
