#pragma once
// On the kill-points popup: shows what the kill was worth and pays it into the stored cash.
#include "engine/core/component.h"

class EnemyDeathScoreUpdater : public ob::Component {
public:
    /// Cash for a firearm kill, and for one whose killing hit was a head shot.
    static constexpr int kKillCash = 100;
    static constexpr int kHeadshotCash = 500;

    /// Each time the popup is enabled (so once, when it is created): "+500" and 500 cash when
    /// LevelControl::isHeadshot (the flag is cleared), otherwise "+100" and 100 cash. The label is the
    /// object's rich text (plain text when it has none); the sum is stored at once.
    void onEnable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
