#pragma once
// What several benchmarks share: the allocation counter and the benchmark town.
#include "engine/core/engine.h"

namespace benchsupport {

/// Counts global allocations while on; switching on starts the count from 0. Off, the rest of the
/// benchmarks pay one relaxed load per allocation.
void countAllocations(bool on);
/// Allocations counted since the counter was last switched on.
long allocations();

/// A 100 m × 100 m town: ground, a grid of 7 × 7 blocks of houses with streets between them, crates
/// and low walls in the streets, two raised yards with ramps, and a few walls with vault links.
void buildTown(ob::Engine& engine);

/// Milliseconds of CPU the whole process has used, all threads: on the software GL its rasterising
/// threads do the GPU's work, so this measures a frame's work even when a busy machine stretches the
/// wall clock.
double processCpuMs();

}  // namespace benchsupport
