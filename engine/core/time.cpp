/*
 * Stores the time scale, turning negative and NaN values into 0, and traces a line only when the
 * value really changes.
 */
#include "engine/core/time.h"

#include <cstdio>

#include "engine/core/trace.h"

namespace ob {

void Time::setTimeScale(float scale) {
    if (!(scale > 0.0f)) scale = 0.0f;  // also catches NaN
    if (scale == timeScale_) return;
    timeScale_ = scale;
    if (trace::enabled()) {
        char text[48];
        std::snprintf(text, sizeof text, "timescale %g", double(scale));
        trace::emit(text);
    }
}

}  // namespace ob
