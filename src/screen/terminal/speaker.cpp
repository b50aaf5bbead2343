// The speaker: the bell of the active backend.
#include "screen/terminal/speaker.h"

#include "screen/terminal/renderer.h"

void tone(int low) { active_renderer()->ring(low ? 1 : 0); }

void beep() { tone(0); }
