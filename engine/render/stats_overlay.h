#pragma once
// The F3 overlay: frame time and draw calls in small block letters at the top-left of the screen.
#include <string>

#include "engine/render/ui_draw_list.h"

namespace ob {

/// Appends lines of text (canvas = screen pixels) on a dark panel at the top-left, `scale` pixels per
/// font unit (the font is 7 units tall).
void buildTextPanel(const std::string& text, glm::ivec2 screen, float scale, UiDrawList& out);

}  // namespace ob
