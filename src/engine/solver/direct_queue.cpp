// The direct solver's queue of rules (see direct_queue.h).
//
// The incidence is kept as two flat tables: for each shared Value the rows
// that use it, and for each row the shared Values it uses. Both are built
// by sorting (Value, row) pairs, so the build is linear but for the sort.
#include "engine/solver/direct_queue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "engine/eval/function_routines.h"
#include "engine/model/sheet.h"

namespace {

struct ValueState {
    int16_t type;
    uint64_t bits;
};

ValueState state_of(const Value* v) {
    ValueState s{v->type, 0};
    std::memcpy(&s.bits, &v->number, sizeof s.bits);
    return s;
}

struct Queue {
    // Shared Value k is values[k]; the rows using it are
    // rows_of[row_start[k] .. row_start[k + 1]).
    std::vector<Value*> values;
    std::vector<int> row_start;
    std::vector<int> rows_of;
    // The shared Values of row i are value_ids[value_start[i] .. value_start[i + 1]).
    std::vector<int> value_start;
    std::vector<int> value_ids;
    std::vector<ValueState> before;  // the states noted by queue_before
    // The pass each row is queued for (0 for none); `pass` is the current one.
    std::vector<int> queued_for;
    int pass = 0;
    // A rule reaches a variable by its name (GIVEN, KNOWN, EVLTD, VALUE):
    // what it reads or changes is not in the incidence, so every pass
    // visits every rule.
    bool every_rule = false;
    std::priority_queue<int, std::vector<int>, std::greater<int>> current;
    std::vector<int> next;
};
Queue q;

// Whether the node's routine reaches a variable through its name.
bool reaches_by_name(const RuleNode* node) {
    NodeRoutine r = node->op ? node->op->evaluate : nullptr;
    return r == given_routine || r == known_routine || r == evltd_routine || r == value_routine;
}

void add_values(const RuleNode* first, int row, std::vector<std::pair<Value*, int>>& pairs) {
    for (const RuleNode* node = first; node; node = node->next) {
        if (reaches_by_name(node)) q.every_rule = true;
        if (node->result) pairs.emplace_back(node->result, row);
        for (int i = 0; i < node->operandCount; ++i)
            if (node->operands[i]) pairs.emplace_back(node->operands[i], row);
    }
}

void queue_row(int row, int for_pass) {
    if (q.queued_for[static_cast<std::size_t>(row)] >= for_pass) return;
    q.queued_for[static_cast<std::size_t>(row)] = for_pass;
    if (for_pass == q.pass)
        q.current.push(row);
    else
        q.next.push_back(row);
}

}  // namespace

void queue_start(int last) {
    std::size_t rows = last < 0 ? 0 : static_cast<std::size_t>(last) + 1;
    std::vector<std::pair<Value*, int>> pairs;
    q.every_rule = false;
    for (int i = 0; i <= last; ++i) {
        auto* row = static_cast<RuleRow*>(sheet_get_row(rule_sheet, i));
        if (!row) continue;
        add_values(row->compiled, i, pairs);
        if (row->condition) add_values(row->condition->nodes, i, pairs);
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

    q.values.clear();
    q.row_start.clear();
    q.rows_of.clear();
    std::vector<std::pair<int, int>> row_value;  // (row, shared Value id)
    for (std::size_t a = 0; a < pairs.size();) {
        std::size_t b = a;
        while (b < pairs.size() && pairs[b].first == pairs[a].first) ++b;
        if (b - a >= 2) {
            int id = static_cast<int>(q.values.size());
            q.values.push_back(pairs[a].first);
            q.row_start.push_back(static_cast<int>(q.rows_of.size()));
            for (std::size_t k = a; k < b; ++k) {
                q.rows_of.push_back(pairs[k].second);
                row_value.emplace_back(pairs[k].second, id);
            }
        }
        a = b;
    }
    q.row_start.push_back(static_cast<int>(q.rows_of.size()));
    std::sort(row_value.begin(), row_value.end());
    q.value_start.assign(rows + 1, 0);
    q.value_ids.clear();
    for (const auto& [row, id] : row_value) {
        ++q.value_start[static_cast<std::size_t>(row) + 1];
        q.value_ids.push_back(id);
    }
    for (std::size_t i = 0; i < rows; ++i) q.value_start[i + 1] += q.value_start[i];

    q.queued_for.assign(rows, 0);
    q.pass = 0;
    q.current = {};
    q.next.clear();
    for (std::size_t i = 0; i < rows; ++i) queue_row(static_cast<int>(i), 1);
}

bool queue_next_pass() {
    ++q.pass;
    q.current = {};
    if (q.every_rule) {  // called only after a pass that made progress
        for (std::size_t i = 0; i < q.queued_for.size(); ++i) {
            q.queued_for[i] = q.pass;
            q.current.push(static_cast<int>(i));
        }
    } else {
        for (int row : q.next) q.current.push(row);
    }
    q.next.clear();
    return !q.current.empty();
}

int queue_take() {
    if (q.current.empty()) return -1;
    int row = q.current.top();
    q.current.pop();
    return row;
}

void queue_before(int index) {
    q.before.clear();
    auto i = static_cast<std::size_t>(index);
    for (int k = q.value_start[i]; k < q.value_start[i + 1]; ++k)
        q.before.push_back(state_of(q.values[static_cast<std::size_t>(q.value_ids[static_cast<std::size_t>(k)])]));
}

void queue_after(int index, bool again) {
    auto i = static_cast<std::size_t>(index);
    for (int k = q.value_start[i]; k < q.value_start[i + 1]; ++k) {
        auto id = static_cast<std::size_t>(q.value_ids[static_cast<std::size_t>(k)]);
        ValueState now = state_of(q.values[id]);
        const ValueState& was = q.before[static_cast<std::size_t>(k - q.value_start[i])];
        if (now.type == was.type && now.bits == was.bits) continue;
        for (int r = q.row_start[id]; r < q.row_start[id + 1]; ++r) {
            int other = q.rows_of[static_cast<std::size_t>(r)];
            if (other != index) queue_row(other, other > index ? q.pass : q.pass + 1);
        }
    }
    if (again) queue_row(index, q.pass + 1);
}
