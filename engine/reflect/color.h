#pragma once
// An RGBA colour, components 0..1.
namespace ob {
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};
}  // namespace ob
