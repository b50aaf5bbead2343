// The speaker. On this host both tones ring the terminal bell; the headless
// backend counts them.
#pragma once

// Sounds the low tone (about 259 Hz) when `low` is not 0, else the high
// tone (about 932 Hz).
void tone(int low);

// The high tone: every rejected key and every error message.
void beep();
