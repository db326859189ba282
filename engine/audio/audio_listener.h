#pragma once
// Where the player's ears are: put one on the main camera. Without one, the object tagged "MainCamera"
// is the listener, and without that the world origin facing +Z.
#include "engine/core/component.h"

namespace ob {

class AudioListener : public Component {
public:
    static void registerType();
};

}  // namespace ob
