// The program's fixed messages live with the engine (core/messages.h); the
// shell's files reach them through this name as well.
#pragma once

#include "core/messages.h"
