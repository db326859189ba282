// The HUD's and the controls' sprites: plain shapes, bars, vignettes and markers. Most are white so
// that an image's colour tints them. (The plain "white" one is the engine's own.)
#include <algorithm>
#include <cmath>

#include "engine/ui/sprite_paint.h"
#include "game/content/sprites.h"

namespace content {
namespace {

using namespace ob::ui::paint;
using glm::vec2;

float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// 0 at the centre of the image, 1 at the middle of its edges (elliptical).
float edgeDistance(const ob::Image& img, vec2 p) {
    const vec2 half{img.width * 0.5f, img.height * 0.5f};
    return glm::length((p - half) / half);
}

void paintCircle(ob::Image& img) {
    const vec2 c{img.width * 0.5f, img.height * 0.5f};
    fill(
        img, [c](vec2 p) { return circle(p, c, c.x - 2.0f); }, Rgba{1, 1, 1, 1});
}

void paintPanel(ob::Image& img) {
    const vec2 c{img.width * 0.5f, img.height * 0.5f};
    fill(
        img, [c](vec2 p) { return box(p, c, c - vec2(1.0f), 16.0f); }, Rgba{1, 1, 1, 1});
}

void paintButton(ob::Image& img) {
    const vec2 c{img.width * 0.5f, img.height * 0.5f};
    const float h = float(img.height);
    auto body = [c](vec2 p) { return box(p, c, c - vec2(1.0f), 14.0f); };
    // Lighter at the top, so a tinted button still reads as raised.
    fill(img, body, [h](vec2 p) { return mix(Rgba{0.8f, 0.8f, 0.82f, 1}, Rgba{1, 1, 1, 1}, p.y / h); });
    fill(
        img, [body](vec2 p) { return outline(body(p) + 1.5f, 2.0f); }, Rgba{0.55f, 0.55f, 0.58f, 1});
}

void paintJoystickRing(ob::Image& img) {
    const vec2 c{img.width * 0.5f, img.height * 0.5f};
    const float r = c.x - 8.0f;
    fill(
        img, [c, r](vec2 p) { return circle(p, c, r); }, Rgba{1, 1, 1, 0.15f});
    fill(
        img, [c, r](vec2 p) { return ring(p, c, r, 8.0f); }, Rgba{1, 1, 1, 0.8f});
}

void paintJoystickKnob(ob::Image& img) {
    const vec2 c{img.width * 0.5f, img.height * 0.5f};
    const float r = c.x - 3.0f;
    fill(
        img, [c, r](vec2 p) { return circle(p, c, r); },
        [c, r](vec2 p) {
            return mix(Rgba{1, 1, 1, 0.9f}, Rgba{0.75f, 0.75f, 0.78f, 0.9f}, glm::length(p - c) / r);
        });
}

void paintBar(ob::Image& img, Rgba top, Rgba bottom) {
    const float h = float(img.height);
    shadeAll(img, [=](vec2 p) { return mix(bottom, top, p.y / h); });
}

void paintHealthFill(ob::Image& img) { paintBar(img, {0.95f, 0.27f, 0.2f, 1}, {0.55f, 0.04f, 0.04f, 1}); }
void paintDamageFill(ob::Image& img) { paintBar(img, {1.0f, 0.9f, 0.6f, 1}, {0.9f, 0.55f, 0.2f, 1}); }

void paintDamageVignette(ob::Image& img) {
    shadeAll(img, [&img](vec2 p) {
        return Rgba{0.75f, 0.0f, 0.0f, 0.95f * smooth(0.35f, 1.3f, edgeDistance(img, p))};
    });
}

void paintCrosshair(ob::Image& img) {
    const vec2 c{img.width * 0.5f, img.height * 0.5f};
    auto lines = [c](vec2 p) {
        float d = circle(p, c, 1.5f);
        for (vec2 dir : {vec2(0, 1), vec2(0, -1), vec2(1, 0), vec2(-1, 0)})
            d = unite(d, segment(p, c + dir * 8.0f, c + dir * 22.0f, 1.5f));
        return d;
    };
    fill(
        img, [lines](vec2 p) { return lines(p) - 1.5f; }, Rgba{0, 0, 0, 0.5f});  // dark rim for bright scenes
    fill(img, lines, Rgba{1, 1, 1, 1});
}

void paintHitMarker(ob::Image& img) {
    // Four short diagonal strokes round an open centre, so the crosshair stays readable inside it.
    const vec2 c{img.width * 0.5f, img.height * 0.5f};
    auto strokes = [c](vec2 p) {
        float d = 1e9f;
        for (vec2 dir : {vec2(1, 1), vec2(1, -1), vec2(-1, 1), vec2(-1, -1)})
            d = unite(d, segment(p, c + dir * 9.0f, c + dir * 20.0f, 2.0f));
        return d;
    };
    fill(
        img, [strokes](vec2 p) { return strokes(p) - 1.5f; }, Rgba{0, 0, 0, 0.5f});
    fill(img, strokes, Rgba{1, 1, 1, 1});
}

void paintHitIndicator(ob::Image& img) {
    // An arc at the top that points up; the HUD turns it toward the attacker.
    const vec2 c{img.width * 0.5f, -50.0f};
    const float r = img.height + 50.0f - 16.0f;
    auto arc = [c, r](vec2 p) {
        const float angle = std::fabs(std::atan2(p.x - c.x, p.y - c.y));
        // The angle term understates the distance (radius 60 < the ring's), as the painter needs.
        return intersect(ring(p, c, r, 16.0f), (angle - 0.42f) * 60.0f);
    };
    fill(img, arc, [c](vec2 p) {
        const float fade = 1.0f - std::fabs(std::atan2(p.x - c.x, p.y - c.y)) / 0.42f;
        return Rgba{0.95f, 0.1f, 0.08f, std::clamp(0.3f + fade, 0.0f, 1.0f)};
    });
}

void paintMinimapIcon(ob::Image& img) {
    const std::vector<vec2> arrow{{32, 58}, {54, 8}, {32, 20}, {10, 8}};
    fill(
        img, [&](vec2 p) { return polygon(p, arrow) - 2.0f; }, Rgba{0, 0, 0, 0.7f});
    fill(
        img, [&](vec2 p) { return polygon(p, arrow); }, Rgba{1, 1, 1, 1});
}

}  // namespace

void addHudSprites(std::vector<ob::ui::SpriteRecipe>& out) {
    out.push_back({"circle", {128, 128}, {}, paintCircle});
    out.push_back({"panel", {64, 64}, {20, 20, 20, 20}, paintPanel});
    out.push_back({"button", {64, 64}, {20, 20, 20, 20}, paintButton});
    out.push_back({"joystick_ring", {256, 256}, {}, paintJoystickRing});
    out.push_back({"joystick_knob", {128, 128}, {}, paintJoystickKnob});
    out.push_back({"health_fill", {128, 32}, {}, paintHealthFill});
    out.push_back({"damage_fill", {128, 32}, {}, paintDamageFill});
    out.push_back({"damage_vignette", {256, 256}, {}, paintDamageVignette});
    out.push_back({"crosshair", {64, 64}, {}, paintCrosshair});
    out.push_back({"hit_indicator", {128, 64}, {}, paintHitIndicator});
    out.push_back({"hit_marker", {64, 64}, {}, paintHitMarker});
    out.push_back({"minimap_icon", {64, 64}, {}, paintMinimapIcon});
}

}  // namespace content
