// The game's sprites: every name the scene data uses is in the atlas, sized as drawn, and painted where
// the atlas says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/ui/sprite_atlas.h"
#include "game/content/game_content.h"

namespace {

using ob::ui::Sprite;
using ob::ui::SpriteAtlas;

// The atlas is process-wide and shared by the tests here. The member initialiser fetches it before
// the constructor body registers the game's content, so a test body finds the sprites already
// added.
class GameSprites : public ::testing::Test {
protected:
    GameSprites() { content::registerGameContent(); }
    SpriteAtlas& atlas = SpriteAtlas::instance();
};

/// Every sprite name the assets mention: `sprite: x`, and the lists (`sprites: [a, b]`, `Sprites: ...`).
std::set<std::string> spriteNamesInAssets() {
    std::set<std::string> names;
    // The key is not anchored to the start of a line, so a longer key ending in `sprite:` matches
    // too. `sprites:` does not, because the colon must follow directly.
    const std::regex single(R"((?:sprite|spriteOn|spriteOff): *"?([a-z_0-9]+))");
    // `[^\]]*` also matches line breaks, so a list may run over several lines of YAML.
    const std::regex list(R"([sS]prites: *\[([^\]]*)\])");
    const std::regex word(R"([a-z_0-9]+)");
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(OB_SOURCE_DIR) + "/assets")) {
        if (e.path().extension() != ".yaml") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it must be a named variable that outlives
        // the loops below.
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), single), end; it != end; ++it)
            names.insert((*it)[1]);
        for (std::sregex_iterator it(s.begin(), s.end(), list), end; it != end; ++it) {
            const std::string items = (*it)[1];
            // `end` is a default-constructed iterator, which marks the end of any sequence, so the
            // inner loop can share it.
            for (std::sregex_iterator w(items.begin(), items.end(), word); w != end; ++w)
                names.insert(w->str());
        }
    }
    return names;
}

TEST_F(GameSprites, EverySpriteTheScenesNameIsInTheAtlas) {
    const std::set<std::string> named = spriteNamesInAssets();
    // Without this floor, a scan that matched nothing would let the loop below pass without
    // checking a name.
    ASSERT_GT(named.size(), 10u) << "the scan finds the screens' sprites";
    for (const std::string& name : named) EXPECT_NE(atlas.find(name), nullptr) << name;
}

TEST_F(GameSprites, SizesAndNineSliceBordersAreAsDrawn) {
    struct Case {
        const char* name;
        glm::ivec2 size;
        glm::vec4 border;
    };
    for (const Case& c : {Case{"button", {64, 64}, glm::vec4(20)}, Case{"panel", {64, 64}, glm::vec4(20)},
                          Case{"handgun", {256, 96}, {}}, Case{"axe", {256, 96}, {}},
                          Case{"star_filled", {64, 64}, {}}, Case{"logo", {512, 160}, {}}}) {
        const Sprite* s = atlas.find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->size, c.size) << c.name;
        EXPECT_EQ(s->border, c.border) << c.name;
    }
    EXPECT_EQ(atlas.names().size(), content::gameSpriteRecipes().size() + 1) << "the game's and \"white\"";
}

TEST_F(GameSprites, SpritesArePaintedWhereTheAtlasSaysAndNeverOverlap) {
    const ob::Image img = atlas.image();
    // The midpoint of the UV rectangle times the image size gives a pixel: u = 0.25 in a 1024 wide
    // image is column 256. The name must be in the atlas, since the result of `find` is used
    // directly.
    auto centre = [&](const char* name) {
        const Sprite* s = atlas.find(name);
        const glm::vec2 uv = (s->uvMin + s->uvMax) * 0.5f;
        return img.at(int(uv.x * float(img.width)), int(uv.y * float(img.height)));
    };
    const uint8_t* star = centre("star_filled");
    EXPECT_GT(star[0], 200);
    EXPECT_GT(star[1], 120);
    EXPECT_LT(star[2], 100) << "the filled star is gold";
    EXPECT_EQ(centre("white")[3], 255);
    EXPECT_EQ(centre("white")[0], 255);

    std::vector<const Sprite*> all;
    for (const std::string& n : atlas.names()) all.push_back(atlas.find(n));
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            // Two rectangles are apart if one ends before the other starts on either axis. `<=`
            // lets neighbours share an edge: u ranges 0 to 0.25 and 0.25 to 0.5 pass.
            const bool apart = all[a]->uvMax.x <= all[b]->uvMin.x || all[b]->uvMax.x <= all[a]->uvMin.x ||
                               all[a]->uvMax.y <= all[b]->uvMin.y || all[b]->uvMax.y <= all[a]->uvMin.y;
            EXPECT_TRUE(apart) << all[a]->name << " and " << all[b]->name;
        }
}

}  // namespace
