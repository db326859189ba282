/*
 * Passes a vibration request to an installed motor if the installed gate, when there is one,
 * agrees.
 */
#include "engine/platform/vibration.h"

#include <algorithm>

namespace ob::vibration {

namespace {
Motor gMotor;
Gate gGate;
}  // namespace

bool vibrate(int milliseconds) {
    if (!gMotor) return false;
    if (gGate && !gGate()) return false;
    // Zero and negative times become 1 ms, and 9000 becomes 5000.
    gMotor(std::clamp(milliseconds, 1, kMaxMilliseconds));
    return true;
}

void setMotor(Motor motor) { gMotor = std::move(motor); }

void setGate(Gate gate) { gGate = std::move(gate); }

}  // namespace ob::vibration
