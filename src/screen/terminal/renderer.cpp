// The active backend.
#include "screen/terminal/renderer.h"

const Renderer* headless_renderer();  // render_headless.cpp

namespace {
const Renderer* active = nullptr;
}

// A null active pointer, the state before any use_renderer call or after use_renderer(nullptr),
// falls back to the headless backend.
const Renderer* active_renderer() { return active ? active : headless_renderer(); }

void use_renderer(const Renderer* renderer) { active = renderer; }
