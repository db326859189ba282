#pragma once
// Short vibrations of the device, behind the player's setting: while the gate says no, nothing
// vibrates. The motor is the platform's (on Android, our activity's vibrator); a desktop has none, so
// there a vibration is a no-op that says so.
#include <functional>

namespace ob::vibration {

/// Runs the device's motor for `milliseconds`.
using Motor = std::function<void(int milliseconds)>;
/// Whether the player allows vibration now (read at each call, so a changed setting counts at once).
using Gate = std::function<bool()>;

/// The longest vibration asked of the motor, ms.
inline constexpr int kMaxMilliseconds = 5000;

/// Vibrates for `milliseconds` (clamped to 1..kMaxMilliseconds) when a motor is installed and the gate
/// allows it; true when the motor was run. Main thread.
bool vibrate(int milliseconds);

/// Installs the motor (empty: none).
void setMotor(Motor motor);
/// Installs the gate (empty: always allowed).
void setGate(Gate gate);

}  // namespace ob::vibration
