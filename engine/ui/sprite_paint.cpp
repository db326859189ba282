/*
 * Measures signed distances to shapes and turns them into antialiased pixels. Both fill overloads
 * run through fillWith, which samples the shape at block and pixel centres, converts distance to
 * coverage and passes the colour to blend. shadeAll skips shapes and blending and overwrites the
 * pixels, alpha included. Colours are stored with straight alpha. Nothing is kept between calls,
 * so the order of fills alone decides what lies on top.
 */
#include "engine/ui/sprite_paint.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace ob::ui::paint {
namespace {

uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void blend(uint8_t* px, Rgba c, float coverage) {
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0.0f) return;
    if (px[3] == 0) {  // over nothing: the colour as it is
        px[0] = toByte(c.r), px[1] = toByte(c.g), px[2] = toByte(c.b), px[3] = toByte(sa);
        return;
    }
    const float da = px[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // With straight alpha each colour counts by its share of the resulting alpha, hence the
    // division by oa; k also brings stored bytes to 0..1. Half-covered opaque red over opaque blue
    // gives sa 0.5, da 1 and oa 1, so half of each colour and alpha 255.
    const float k = da * (1.0f - sa) / (255.0f * oa), ks = sa / oa;
    px[0] = toByte(c.r * ks + px[0] * k);
    px[1] = toByte(c.g * ks + px[1] * k);
    px[2] = toByte(c.b * ks + px[2] * k);
    px[3] = toByte(oa);
}

template <class ColorAt>
void fillWith(ob::Image& img, const Shape& shape, ColorAt&& colorAt) {
    // Blocks whose centre lies farther outside than their half-diagonal are skipped whole, and blocks
    // as deep inside are covered without asking the shape again: the shapes' distances never overstate.
    constexpr int kBlock = 8;
    // The half pixel is the antialiasing ramp on either side of the edge. The reach is about 6.16,
    // so a block whose centre is at distance 7 holds no covered pixel, and one at -7 no partly
    // covered pixel.
    constexpr float kReach = kBlock * 0.7072f + 0.5f;
    for (int by = 0; by < img.height; by += kBlock) {
        for (int bx = 0; bx < img.width; bx += kBlock) {
            const int w = std::min(kBlock, img.width - bx), h = std::min(kBlock, img.height - by);
            const glm::vec2 centre{bx + w * 0.5f, img.height - by - h * 0.5f};
            const float d = shape(centre);
            if (d > kReach) continue;
            const bool inside = d < -kReach;
            for (int row = by; row < by + h; ++row) {
                for (int x = bx; x < bx + w; ++x) {
                    // Image rows run down while shapes have y up: in an image 16 high, row 0 is
                    // sampled at y 15.5 and row 15 at 0.5.
                    const glm::vec2 p{x + 0.5f, img.height - row - 0.5f};
                    const float coverage = inside ? 1.0f : std::clamp(0.5f - shape(p), 0.0f, 1.0f);
                    if (coverage > 0.0f) blend(img.at(x, row), colorAt(p), coverage);
                }
            }
        }
    }
}

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void fill(ob::Image& img, const Shape& shape, Rgba color) {
    fillWith(img, shape, [&](glm::vec2) { return color; });
}

void fill(ob::Image& img, const Shape& shape, const Shader& color) { fillWith(img, shape, color); }

void shadeAll(ob::Image& img, const Shader& color) {
    for (int row = 0; row < img.height; ++row) {
        for (int x = 0; x < img.width; ++x) {
            const Rgba c = color({x + 0.5f, img.height - row - 0.5f});
            uint8_t* px = img.at(x, row);
            px[0] = toByte(c.r), px[1] = toByte(c.g), px[2] = toByte(c.b), px[3] = toByte(c.a);
        }
    }
}

float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float radius) {
    // The length term gives the distance outside, the min term the depth inside. With half extents
    // of 10 and no radius, an offset of (13, 14) gives q (3, 4) and distance 5; the centre gives
    // -10.
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    // Clamping to the two ends makes the caps round; the floor on the divisor lets a segment with
    // a equal to b act as a circle.
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Needs at least one point, as v[0] is read unchecked. Distances stay squared until the return,
// which saves a root per edge.
float polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
    // Distance to the nearest edge, negative inside by the even-odd rule.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const glm::vec2 e = v[j] - v[i], w = p - v[i];
        const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-6f), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Counts edges crossed by a ray towards +x. One end is tested with >= and the other with
        // <, so a vertex shared by two edges is not counted twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = cross2(e, w)> 0.0f;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float ring(glm::vec2 p, glm::vec2 c, float r, float width) {
    return std::fabs(glm::length(p - c) - r) - width * 0.5f;
}

std::vector<glm::vec2> starPoints(glm::vec2 c, float outer, float inner, int points) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        // Five points give ten corners 36 degrees apart, outer and inner in turn.
        const float a = glm::radians(90.0f) + float(i) * glm::pi<float>() / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

Rgba mix(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace ob::ui::paint
