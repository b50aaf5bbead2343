// The speaker: the bell of the active backend.
#include "platform/speaker.h"

#include "platform/renderer.h"

void tone(int low) { active_renderer()->ring(low ? 1 : 0); }

void beep() { tone(0); }
