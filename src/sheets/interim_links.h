// The solve command, which the variable and rule sheets run on "!". The
// declaration matches the solver's own; this header goes away once the
// solver is part of the build.
#pragma once

void solve_command();
