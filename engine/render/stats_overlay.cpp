/*
 * Lays text out as quads with stb_easy_font and appends them to a UI draw list over a dark panel.
 * The font works in its own small units with y downward, so each vertex is scaled and flipped on
 * its way into the canvas, and each quad becomes two triangles. The panel goes in first because
 * later triangles cover earlier ones.
 */
#include "engine/render/stats_overlay.h"

#include <algorithm>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace ob {

void buildTextPanel(const std::string& text, glm::ivec2 screen, float scale, UiDrawList& out) {
    // At least 1 × 1, so that a screen of size zero never makes a canvas of size zero.
    out.canvasSize = glm::vec2(glm::max(screen, glm::ivec2(1)));
    struct FontVertex {
        float x, y, z;
        unsigned char rgba[4];
    };
    // Kept between calls to save the allocation, so calls must not run at the same time. The font
    // writes four vertices per quad and stops when the buffer is full: 8192 vertices hold 2048
    // quads, and text beyond that is cut off.
    static std::vector<FontVertex> buffer(8192);
    std::vector<char> chars(text.begin(), text.end());
    chars.push_back('\0');
    unsigned char white[4] = {240, 240, 220, 255};
    const int quads = stb_easy_font_print(0.0f, 0.0f, chars.data(), white, buffer.data(),
                                          int(buffer.size() * sizeof(FontVertex)));
    const float width = float(stb_easy_font_width(chars.data())) * scale;
    const float height = float(stb_easy_font_height(chars.data())) * scale;
    const float margin = 6.0f, top = out.canvasSize.y - margin;
    out.addRect({margin, top - height - 2.0f * margin}, {margin + width + 2.0f * margin, top},
                {0.0f, 0.0f, 0.0f, 0.6f});
    // The font counts y downward from the top; the canvas counts it upward from the bottom.
    std::vector<UiVertex> verts;
    std::vector<uint32_t> idx;
    verts.reserve(std::size_t(quads) * 4);
    idx.reserve(std::size_t(quads) * 6);
    for (int q = 0; q < quads; ++q) {
        const uint32_t base = uint32_t(verts.size());
        for (int k = 0; k < 4; ++k) {
            const FontVertex& v = buffer[std::size_t(q) * 4 + std::size_t(k)];
            verts.push_back({{2.0f * margin + v.x * scale, top - margin - v.y * scale},
                             {0.0f, 0.0f},
                             {v.rgba[0] / 255.0f, v.rgba[1] / 255.0f, v.rgba[2] / 255.0f, 1.0f}});
        }
        // The quad's corners come in order around it; the second quad, with base 4, gives 4, 5, 6
        // and 4, 6, 7.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
    }
    out.addTriangles(verts.data(), verts.size(), idx.data(), idx.size());
}

}  // namespace ob
