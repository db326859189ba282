// Scene loading through a small in-memory scene source.
#include <map>
#include <thread>

#include "core_fixture.h"

using namespace ob;
using namespace obtest;

namespace {

// Carries the object names from prepare() to build(); the scene's name goes in the base part.
struct FakeScene : PreparedScene {
    std::vector<std::string> objects;
};

/// Scenes are lists of object names; each object gets a Recorder tagged with its name.
class FakeSource : public SceneSource {
public:
    // Maps a path to the names of the objects in that scene. A path without an entry acts as a
    // missing file.
    std::map<std::string, std::vector<std::string>> files;
    // Only looks up and copies data, and creates no game objects: an async load reads on a worker
    // thread, so objects are left to build().
    std::unique_ptr<PreparedScene> prepare(const std::string& path, std::string& error) override {
        auto it = files.find(path);
        if (it == files.end()) {
            error = path + ":1:1: no such file";
            return nullptr;
        }
        auto s = std::make_unique<FakeScene>();
        s->name = path;
        s->objects = it->second;
        return s;
    }
    bool build(PreparedScene& scene, Engine& engine, std::string&) override {
        // The cast relies on the scene having come from prepare() above, which makes nothing but
        // FakeScenes.
        for (const std::string& n : static_cast<FakeScene&>(scene).objects) {
            auto go = std::make_unique<GameObject>(n);
            // The tag is set before the object is adopted, so that the journal entries checked
            // below, such as Level.create, carry the name.
            go->addComponent<Recorder>().tag = n;
            engine.adopt(std::move(go));
        }
        return true;
    }
};

class ScenesTest : public EngineTest {
protected:
    ScenesTest() {
        source.files["menu"] = {"Menu"};
        source.files["level"] = {"Level", "Zombie"};
        engine.scenes().setSource(&source);
        // The order of registration gives the build index: menu is 0 and level is 1, the number
        // the first test loads by.
        engine.scenes().addScene("menu", "menu");
        engine.scenes().addScene("level", "level");
        std::string error;
        // Loads at once, so each test starts with the menu in place. EXPECT is used because ASSERT
        // cannot return from a constructor.
        EXPECT_TRUE(engine.scenes().loadSceneNow("menu", error)) << error;
    }
    // The source is a member of this class and dies before the base fixture's engine, so the
    // engine must let go of it first.
    ~ScenesTest() override { engine.scenes().setSource(nullptr); }
    FakeSource source;
};

TEST_F(ScenesTest, SyncLoadTakesEffectAtTheEndOfTheFrame) {
    GameObject& kept = engine.createObject("Music");
    kept.setKeepAcrossLoads(true);
    Ref<GameObject> menu(engine.find("Menu"));
    // Drops the entries left by the fixture's own load, so the positions below belong to this
    // change of scene.
    journal().clear();
    ASSERT_TRUE(engine.scenes().loadScene(1));
    EXPECT_TRUE(menu) << "nothing changes before the end of the frame";
    frames(1);
    EXPECT_FALSE(menu);
    EXPECT_EQ(engine.scenes().activeScene().name, "level");
    EXPECT_EQ(engine.scenes().activeScene().buildIndex, 1);
    EXPECT_NE(engine.find("Zombie"), nullptr);
    EXPECT_EQ(engine.find("Music"), &kept) << "kept across loads";
    auto& j = journal();
    // An absent event gets the position past the last entry, so a missing Menu.destroy fails the
    // second comparison.
    auto pos = [&](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
    EXPECT_LT(pos("Menu.disable"), pos("Menu.destroy"));
    EXPECT_LT(pos("Menu.destroy"), pos("Level.create")) << "the old scene goes before the new one arrives";
}

TEST_F(ScenesTest, ReloadReplacesEveryObjectOfTheActiveScene) {
    ASSERT_TRUE(engine.scenes().loadScene("level"));
    frames(1);
    // The new scene has a Zombie too, so only this reference to the old one can show that it was
    // replaced.
    Ref<GameObject> first(engine.find("Zombie"));
    ASSERT_TRUE(engine.scenes().reloadActiveScene());
    frames(1);
    EXPECT_FALSE(first);
    EXPECT_NE(engine.find("Zombie"), nullptr);
}

TEST_F(ScenesTest, AsyncLoadReportsProgressAndDone) {
    auto op = engine.scenes().loadSceneAsync("level");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    EXPECT_LT(op->progress(), 1.0f);
    // The file is read on a worker thread: give it the processor between frames, with a generous bound.
    for (int i = 0; i < 100000 && !op->isDone(); ++i) {
        frames(1);
        std::this_thread::yield();
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(engine.find("Level"), nullptr);
}

TEST_F(ScenesTest, AFailedLoadKeepsTheCurrentScene) {
    log::Capture capture;
    log::setConsoleEnabled(false);
    // Registered but without an entry in the source, so the load is accepted and fails later,
    // during the frame. The scene "nowhere" is not registered at all and is refused by the call
    // itself.
    engine.scenes().addScene("broken", "broken");
    EXPECT_TRUE(engine.scenes().loadScene("broken"));
    frames(1);
    EXPECT_FALSE(engine.scenes().loadScene("nowhere"));
    log::setConsoleEnabled(true);
    EXPECT_NE(engine.find("Menu"), nullptr);
    EXPECT_EQ(engine.scenes().activeScene().name, "menu");
    EXPECT_TRUE(capture.contains("no such file"));
    EXPECT_TRUE(capture.contains("not in the build list"));
}

}  // namespace
