// The large-models setting and the row limits it chooses (model_limits.h).
#include "engine/model/model_limits.h"

int16_t large_models = 0;

int sheet_row_limit(int is_rule_sheet) {
    if (large_models) return LARGE_ROW_LIMIT;
    return is_rule_sheet ? RULE_ROW_LIMIT : ROW_SLOTS;
}
