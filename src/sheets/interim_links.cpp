// An interim definition of the solve command, which the variable and rule
// sheets run on "!", for builds in which the solver's command is not yet
// linked. It is weak, so the solver's own definition takes its place as soon
// as it is part of the build; until then "!" solves nothing.
#include "sheets/interim_links.h"

__attribute__((weak)) void solve_command() {}
