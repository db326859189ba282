#pragma once
// On a cash display: shows the stored cash when it is enabled; it does not refresh while shown.
#include "engine/core/component.h"

class GameScore : public ob::Component {
public:
    /// Writes "gameCash" (0 when missing) in decimal to the object's rich text label, or to its plain
    /// text label when it has no rich one.
    void onEnable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
