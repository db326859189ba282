#pragma once
// Shows one tip, chosen at random, on the text label of its object each time it is enabled.
#include <string>
#include <vector>

#include "engine/core/component.h"

class RandomTips : public ob::Component {
public:
    /// The tips to choose from; a new component starts with the game's eight.
    std::vector<std::string> tips = {
        "Headshot makes zombies easier to kill.",
        "Get Extra health and armor for your safety.",
        "Don't Stick to one place try move on to safe place then shoot.",
        "Zombie Boss - tougher to kill go for headshot.",
        "Keep an eye on crawling zombies.",
        "Use bullets with care else you will be in trouble.",
        "Shot Gun is very powerful semi-automatic gun which can blow zombies in a single shot.",
        "Sniper Gun - you can zoom feature for accuracy.",
    };

    /// Sets the label's text to a tip drawn uniformly from `tips` (nothing when empty or no label).
    void onEnable() override;

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
