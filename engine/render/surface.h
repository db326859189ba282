#pragma once
// Surface materials drawn procedurally by the lit shader from world position and normal: the town's
// asphalt, pavement, brick, plaster and concrete (walls get windows, ground floors shop fronts, tops
// roofing), and the props' rust, paint and wood. Nothing is generated at start-up: the detail costs a
// few shader instructions per pixel and fades out with distance so it does not shimmer.
#include <string_view>

namespace ob {

enum class Surface { Plain, Asphalt, Pavement, Brick, Plaster, Concrete, Roof, Rust, Paint, Wood };

/// The surface named ("asphalt", "brick", ...; lower case); false for an unknown name.
bool parseSurface(std::string_view name, Surface& out);

}  // namespace ob
