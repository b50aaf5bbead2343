// The large-models setting (see model_limits.h).
#include "engine/model/model_limits.h"

int16_t large_models = 0;
