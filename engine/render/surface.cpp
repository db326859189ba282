/*
 * Turns a surface's name into its enum value by a linear search of a small constant table, leaving
 * `out` untouched when no name matches.
 */
#include "engine/render/surface.h"

#include <array>
#include <utility>

namespace ob {

bool parseSurface(std::string_view name, Surface& out) {
    // The size must equal the number of rows: a spare row would have an empty name and match an
    // empty string.
    static constexpr std::array<std::pair<std::string_view, Surface>, 10> kNames{{
        {"plain", Surface::Plain},
        {"asphalt", Surface::Asphalt},
        {"pavement", Surface::Pavement},
        {"brick", Surface::Brick},
        {"plaster", Surface::Plaster},
        {"concrete", Surface::Concrete},
        {"roof", Surface::Roof},
        {"rust", Surface::Rust},
        {"paint", Surface::Paint},
        {"wood", Surface::Wood},
    }};
    for (const auto& [n, s] : kNames)
        if (n == name) {
            out = s;
            return true;
        }
    return false;
}

}  // namespace ob
