// Puts the shell's global state back to how a fresh process starts (tests
// run many programs in one process).
#pragma once

void shell_reset();
