// Keys by the names scene data and input files use.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/key_code.h"

namespace ob {
namespace {

// Checks the table of key names in both directions: every code must turn into a name that parses
// back to it, and names that are not in the table must be refused.
TEST(KeyCodeNames, EveryKeyRoundTripsThroughItsName) {
    for (int i = 0; i < kKeyCodeCount; ++i) {
        auto key = static_cast<KeyCode>(i);
        KeyCode parsed = KeyCode::None;
        ASSERT_TRUE(parseKeyCode(keyCodeName(key), parsed)) << keyCodeName(key);
        EXPECT_EQ(parsed, key) << keyCodeName(key);
    }
    struct Case {
        const char* name;
        KeyCode key;
    };
    // The round trip would still pass if a name were changed for both directions, so these
    // spellings are pinned on their own.
    for (const Case& c : std::vector<Case>{{"A", KeyCode::A},
                                           {"Z", KeyCode::Z},
                                           {"Alpha0", KeyCode::Alpha0},
                                           {"Alpha9", KeyCode::Alpha9},
                                           {"Space", KeyCode::Space},
                                           {"LeftShift", KeyCode::LeftShift},
                                           {"KeypadPlus", KeyCode::KeypadPlus},
                                           {"F12", KeyCode::F12},
                                           {"Mouse0", KeyCode::Mouse0},
                                           {"Mouse2", KeyCode::Mouse2}}) {
        EXPECT_STREQ(keyCodeName(c.key), c.name);
    }
}

// Names must match in full: case counts, and a leading space is not trimmed.
TEST(KeyCodeNames, UnknownNamesAreRejected) {
    for (const char* bad : {"", "a", "space", "Spacebar", "Mouse3", "F13", "Alpha10", " A"}) {
        // Starts as a key that none of the inputs names, so a write on failure would show.
        KeyCode out = KeyCode::Tab;
        EXPECT_FALSE(parseKeyCode(bad, out)) << '"' << bad << '"';
        EXPECT_EQ(out, KeyCode::Tab) << "left alone on failure";
    }
    // A code outside the table gives a placeholder, not null.
    EXPECT_STREQ(keyCodeName(static_cast<KeyCode>(999)), "?");
}

}  // namespace
}  // namespace ob
