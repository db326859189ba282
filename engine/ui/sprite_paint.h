#pragma once
// Drawing tools for the sprites: shapes as signed distance functions (negative inside, pixels), filled
// with one pixel of antialiasing and blended over what is there. A shape may understate its distance
// (intersections and cuts do) but must never overstate it. Coordinates are sprite pixels with the
// origin at the bottom-left and y up; internal to engine/ui.
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

#include "engine/render/image.h"

namespace ob::ui::paint {

struct Rgba {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

using Shape = std::function<float(glm::vec2)>;
using Shader = std::function<Rgba(glm::vec2)>;

/// Blends `color` over every pixel the shape covers.
void fill(ob::Image& img, const Shape& shape, Rgba color);
/// As fill, with a colour per point.
void fill(ob::Image& img, const Shape& shape, const Shader& color);
/// Sets every pixel to the shader's colour (backgrounds, vignettes).
void shadeAll(ob::Image& img, const Shader& color);

float circle(glm::vec2 p, glm::vec2 centre, float radius);
/// A box of half extents `half`, corners rounded by `radius`.
float box(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius = 0.0f);
/// A capsule around the segment a–b.
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float radius);
/// A closed polygon (any winding, may be concave).
float polygon(glm::vec2 p, const std::vector<glm::vec2>& points);
/// A band of `width` around the circle of `radius`.
float ring(glm::vec2 p, glm::vec2 centre, float radius, float width);

inline float unite(float a, float b) { return a < b ? a : b; }
inline float subtract(float a, float b) { return a > -b ? a : -b; }
inline float intersect(float a, float b) { return a > b ? a : b; }
/// The shape's outline, `width` pixels wide, centred on its edge.
inline float outline(float d, float width) { return (d < 0 ? -d : d) - width * 0.5f; }

/// Points of a regular star (outer radius R, inner radius r), first point straight up.
std::vector<glm::vec2> starPoints(glm::vec2 centre, float outer, float inner, int points = 5);

Rgba mix(Rgba a, Rgba b, float t);

}  // namespace ob::ui::paint
