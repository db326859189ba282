// The real gameplay scene drawn through the offscreen GLES context: levels 1, 5 and 10 at High, Medium
// and Low (pictures under the test temp dir, for a look), the setting really changes the frame and Low
// costs fewer draw calls than High; the feedback of a fight (blood stains, a wounded zombie's trail, the
// hit marker, the red edges of a bite) and the effects setting that turns it off; the street props drawn
// in the town's batches. Skips where no GLES 3 context can be made.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/startup.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app_shell.h"
#include "engine/render/camera.h"
#include "engine/render/ground_light.h"
#include "engine/render/image.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_environment.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/events/game_events_manager.h"
#include "game/frontend/graphics_settings.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/weapon_handler.h"
#include "game/player/weapon_melee.h"
#include "game/player/weapon_shooter.h"
#include "game/screens/game_gui_assigner.h"
#include "game/screens/hit_marker.h"
#include "game/zombie/zedra_zombie_state_manager.h"
#include "game_fixture.h"

namespace {

class LevelLook : public gametest::GameTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kWidth = 480, kHeight = 270;

    LevelLook() : source(std::string(OB_SOURCE_DIR) + "/assets") {
        ob::app::registerAllTypes();
        GameGUI_Assigner::resetStaticsForTests();
        ob::log::setLevel(ob::LogLevel::Warning);
    }
    ~LevelLook() override {
        ui.reset();
        shell.close();
        engine.scenes().setSource(nullptr);
        ob::log::setLevel(ob::LogLevel::Info);
    }

    void SetUp() override {
        ob::WindowDef def;
        def.offscreen = true;
        def.width = kWidth;
        def.height = kHeight;
        ob::PhysicsWorld::of(engine);
        ob::NavWorld::create(engine);
        animation = std::make_unique<ob::AnimationSystem>(engine);
        audio = std::make_unique<ob::AudioSystem>(engine, ob::AudioDef{.device = ob::AudioDeviceKind::Null});
        if (!shell.open(engine, def)) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
        ui = std::make_unique<ob::ui::UiSystem>(engine, &shell.renderer());
    }

    bool up(const char* name) {
        ob::GameObject* go = engine.find(name);
        return go && !go->destroyPending();
    }

    void tap(const std::string& name) {
        ob::GameObject* go = engine.find(name);
        ASSERT_NE(go, nullptr) << name;
        go->getComponent<ob::ui::Button>()->press();
        frames(1);
    }

    /// The gameplay scene through menu, missions and level `n` (every level unlocked), objective closed.
    void enterLevel(int n) {
        prefs.setInt("TotalLevelsCleared", 10);
        for (int k = 1; k < 10; ++k) prefs.setString("level" + std::to_string(k) + "Clear", "True");
        std::string error;
        ASSERT_TRUE(ob::loadStartupScene(engine, source, "scenes/Gameplay", error)) << error;
        frames(1);
        tap("PlayBtn");
        tap("MissionBtn");
        tap("Level" + std::to_string(n));
        for (int i = 0; i < 400 && !up("Objective_GUI(Clone)"); ++i) frames(1);
        ASSERT_TRUE(up("Objective_GUI(Clone)"));
        tap("PlayBtn");
        frames(30);
    }

    /// Stores the graphics setting as the settings screen does and lets the scene apply it.
    void pickGraphics(const char* level) {
        prefs.setString("SettingsGraphics", level);
        engine.findObjectOfType<GraphicsSettings>()->Apply();
        frames(3);  // the shadow map and the scene image made for the new level
    }

    ob::Image shoot(const std::string& name) {
        ob::Image shot;
        shell.renderer().requestCapture([&shot](const ob::Image& image) { shot = image; });
        frames(1);
        const std::string path =
            ::testing::TempDir() + "look_" + std::to_string(::getpid()) + "_" + name + ".png";
        ob::writePng(path, shot);
        std::printf("[ picture  ] %s\n", path.c_str());
        return shot;
    }

    /// Fraction of pixels that differ clearly between two pictures of one size.
    static double differing(const ob::Image& a, const ob::Image& b) {
        long n = 0;
        for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
            const int d = std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) +
                          std::abs(a.rgba[i + 2] - b.rgba[i + 2]);
            n += d > 24;
        }
        return double(n) / double(a.rgba.size() / 4);
    }

    /// Distinct colours among the pixels, coarsely quantised: a flat picture has a handful.
    static int colours(const ob::Image& image) {
        std::vector<bool> seen(4096);
        int n = 0;
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            const int key =
                (image.rgba[i] >> 4) << 8 | (image.rgba[i + 1] >> 4) << 4 | image.rgba[i + 2] >> 4;
            if (!seen[std::size_t(key)]) seen[std::size_t(key)] = true, ++n;
        }
        return n;
    }

    ob::YamlSceneSource source;
    std::unique_ptr<ob::AnimationSystem> animation;
    std::unique_ptr<ob::AudioSystem> audio;
    ob::AppShell shell;
    std::unique_ptr<ob::ui::UiSystem> ui;
};

TEST_P(LevelLook, RendersAtEveryGraphicsLevelAndLowCostsFewerDrawCallsThanHigh) {
    const int level = GetParam();
    enterLevel(level);
    const ob::RenderEnvironment* env = engine.findObjectOfType<ob::RenderEnvironment>();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->windowLights > 0.3f, level >= 7) << "levels 7 to 10 are played at night, lights on";
    ob::Image high, low;
    int highCalls = 0, lowCalls = 0;
    for (const char* q : {"High", "Medium", "Low"}) {
        SCOPED_TRACE(q);
        pickGraphics(q);
        const ob::Image shot = shoot("level" + std::to_string(level) + "_" + q);
        ASSERT_EQ(shot.width, kWidth);
        ASSERT_EQ(shot.height, kHeight);
        EXPECT_GT(colours(shot), 40) << "a town, not a flat fill";
        ob::GraphicsLevel expected = ob::GraphicsLevel::High;
        ASSERT_TRUE(ob::GraphicsQuality::parse(q, expected));
        EXPECT_EQ(shell.renderer().stats().level, expected);
        if (expected == ob::GraphicsLevel::High) high = shot, highCalls = shell.renderer().stats().drawCalls;
        if (expected == ob::GraphicsLevel::Low) low = shot, lowCalls = shell.renderer().stats().drawCalls;
    }
    EXPECT_LT(lowCalls, highCalls);
    EXPECT_GT(differing(high, low), 0.02) << "Low must look cheaper than High: no shadows, fewer pixels";
}
INSTANTIATE_TEST_SUITE_P(Levels, LevelLook, ::testing::Values(1, 5, 10));

using LevelLookSetting = LevelLook;

TEST_F(LevelLookSetting, AnUnknownStoredGraphicsLevelDrawsAtHigh) {
    enterLevel(1);
    pickGraphics("Low");
    pickGraphics("Ultra");
    EXPECT_EQ(shell.renderer().quality().level, ob::GraphicsLevel::High);
}

}  // namespace

// A bullet's hit or an axe's on a zombie sprays blood and lays a stain on the street below it; with the
// effects setting off the same hit leaves nothing.
class LevelLookHit : public LevelLook {};

TEST_P(LevelLookHit, AHitOnAZombieLeavesABloodStainAndWithEffectsOffNone) {
    enterLevel(1);
    auto* gun = engine.findObjectOfType<WeaponShooter>();
    auto* handler = engine.findObjectOfType<WeaponHandler>();
    ASSERT_TRUE(gun && handler);
    WeaponMelee* axe = nullptr;
    for (const WeaponClassification& w : handler->Weapons)
        if (w.WeaponObject && !axe) axe = w.WeaponObject->gameObject().getComponent<WeaponMelee>();
    ASSERT_NE(axe, nullptr);
    std::vector<ZedraZombieStateManager*> zombies = engine.findObjectsOfType<ZedraZombieStateManager>();
    ASSERT_GE(zombies.size(), 2u);
    const bool swing = GetParam() == 1;
    const auto hit = [&](ob::Transform& zombie) {
        if (swing) {
            axe->_MeleeAttackRange.visibleTargets = {ob::Ref<ob::Transform>(&zombie)};
            axe->ApplyDamage();
        } else {
            gun->bulletHitProperties.SpawnBulletHits(zombie, zombie.position() + glm::vec3(0, 1.2f, 0),
                                                     {0, 0, -1});
        }
    };

    // A camera of its own, drawn last, looking straight down at the feet of zombie `z`.
    ob::GameObject& eye = engine.createObject("StainCamera");
    auto& cam = eye.addComponent<ob::Camera>();
    cam.depth = 100;
    cam.fieldOfView = 40;
    const auto lookDownAt = [&](const glm::vec3& p) {
        eye.transform().setPosition(p + glm::vec3(0, 3, 0));
        eye.transform().lookAt(p + glm::vec3(0, 0, 0.001f));
    };
    const auto redAtCentre = [](const ob::Image& shot) {
        int n = 0;
        for (int y = kHeight / 2 - 10; y < kHeight / 2 + 10; ++y)
            for (int x = kWidth / 2 - 10; x < kWidth / 2 + 10; ++x) {
                const uint8_t* p = shot.at(x, y);
                n += p[0] > p[1] + 25 && p[0] > p[2] + 25 && p[0] < 140;
            }
        return n;
    };
    const auto countStains = [this] {
        int n = 0;
        for (ob::GameObject* go : engine.rootObjects()) n += go->name() == "BloodDecal(Clone)";
        return n;
    };
    const auto spraying = [this] {
        int n = 0;
        for (ob::ParticleEffect* p : engine.findObjectsOfType<ob::ParticleEffect>())
            n += p->gameObject().name() == "BloodHit(Clone)" && !p->particles().empty();
        return n;
    };

    ob::Transform& first = zombies[0]->transform();
    const glm::vec3 feet = first.position();
    hit(first);
    frames(40);  // the stain spreads
    EXPECT_EQ(countStains(), 1);
    first.gameObject().setActive(false);  // out of the picture: only the street and the stain
    lookDownAt(feet);
    EXPECT_GT(redAtCentre(shoot("stain_on")), 200) << "dark red blood on the asphalt";

    prefs.setString("SettingsEffects", "False");
    ob::Transform& second = zombies[1]->transform();
    const glm::vec3 at = second.position();
    const int sprays = spraying();
    hit(second);
    frames(2);
    EXPECT_EQ(spraying(), sprays) << "effects off: no blood spray";
    frames(38);
    EXPECT_EQ(countStains(), 1) << "effects off: no new stain";
    second.gameObject().setActive(false);
    lookDownAt(at);
    EXPECT_EQ(redAtCentre(shoot("stain_off")), 0);
}
INSTANTIATE_TEST_SUITE_P(ShotAndSwing, LevelLookHit, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Axe" : "Shot"; });

// The hit marker flashes round the crosshair when a shot lands: white for the body, red and larger for
// the head; it fades within half a second.
TEST_F(LevelLookSetting, TheHitMarkerFlashesWhiteForABodyHitAndRedForAHeadShot) {
    enterLevel(1);
    auto* gun = engine.findObjectOfType<WeaponShooter>();
    auto* marker = engine.findObjectOfType<HitMarker>();
    ASSERT_TRUE(gun && marker);
    EXPECT_EQ(marker->strength(), 0.0f) << "hidden until a hit";
    ZedraZombieStateManager* z = engine.findObjectOfType<ZedraZombieStateManager>();
    ASSERT_NE(z, nullptr);
    ob::Transform& body = z->transform();
    gun->bulletHitProperties.GiveDamage(body.gameObject().getComponent<ob::Collider>(), body,
                                        gun->transform());
    frames(1);
    EXPECT_GT(marker->strength(), 0.5f);
    EXPECT_FALSE(marker->headShot());
    const auto* image = marker->gameObject().getComponent<ob::ui::Image>();
    EXPECT_GT(image->color.g, 0.9f) << "white";
    frames(30);
    EXPECT_EQ(marker->strength(), 0.0f) << "faded";

    ob::Transform* head = nullptr;
    for (ob::Collider* c : engine.findObjectsOfType<ob::Collider>())
        if (c->gameObject().compareTag("headshot") &&
            c->gameObject().getComponentInParent<ZedraZombieStateManager>() == z)
            head = &c->transform();
    ASSERT_NE(head, nullptr);
    gun->bulletHitProperties.GiveDamage(head->gameObject().getComponent<ob::Collider>(), *head,
                                        gun->transform());
    frames(1);
    EXPECT_TRUE(marker->headShot());
    EXPECT_LT(image->color.g, 0.3f) << "red";
    EXPECT_GT(marker->gameObject().getComponent<ob::ui::RectTransform>()->sizeDelta.x, 50.0f) << "larger";
}

// A bite shakes the view and reddens the screen's edges, on screen too; with the effects setting off it
// does neither.
TEST_F(LevelLookSetting, ABiteReddensTheEdgesOnlyWhileEffectsAreOn) {
    enterLevel(1);
    auto* player = engine.findObjectOfType<VantorFPSController>();
    ob::GameObject* edges = engine.find("DamageVignett");
    ASSERT_TRUE(player && edges);
    auto* red = edges->getComponent<ob::ui::CanvasGroup>();
    ASSERT_NE(red, nullptr);
    // How much redder than green the left edge of the picture is, on average.
    const auto edgeRedness = [](const ob::Image& shot) {
        double sum = 0.0;
        int n = 0;
        for (int y = kHeight / 4; y < 3 * kHeight / 4; ++y)
            for (int x = 0; x < 24; ++x, ++n) sum += double(shot.at(x, y)[0]) - double(shot.at(x, y)[1]);
        return sum / n;
    };
    const auto peakAfterBite = [&](const char* name) {
        const double before = edgeRedness(shoot(std::string(name) + "_before"));
        player->TakeDamageEffect();
        float peak = 0.0f;
        for (int i = 0; i < 6; ++i, frames(1)) peak = std::max(peak, red->alpha);
        const double during = edgeRedness(shoot(name));
        for (int i = 0; i < 24; ++i, frames(1)) peak = std::max(peak, red->alpha);
        frames(60);
        return std::pair{peak, during - before};
    };
    const auto [onAlpha, onRedder] = peakAfterBite("bite_on");
    EXPECT_GT(onAlpha, 0.5f);
    EXPECT_GT(onRedder, 40.0) << "the edges go red on screen";
    prefs.setString("SettingsEffects", "False");
    const auto [offAlpha, offRedder] = peakAfterBite("bite_off");
    EXPECT_EQ(offAlpha, 0.0f);
    EXPECT_LT(std::abs(offRedder), 5.0);
}

// At night a street lamp's pool lights the ground under it: the street there is brighter than with the
// lamp off, and beyond the pool nothing changes.
TEST_F(LevelLookSetting, ALampLightsAPoolOfStreetUnderItAtNight) {
    enterLevel(10);
    ob::GameObject* lamp = engine.find("LampPost1");
    ASSERT_NE(lamp, nullptr);
    auto* pool = lamp->getComponentInChildren<ob::GroundLight>();
    ASSERT_NE(pool, nullptr);
    const glm::vec3 bulb = pool->transform().position();
    const glm::vec3 under = bulb - glm::vec3(0, pool->drop(), 0);
    EXPECT_NEAR(under.y, 0.0f, 0.2f) << "the pool lies on the street";

    ob::GameObject& eye = engine.createObject("PoolCamera");
    auto& cam = eye.addComponent<ob::Camera>();
    cam.depth = 100;
    cam.fieldOfView = 100;
    // Below the lamp head, looking straight down at the street.
    eye.transform().setPosition(under + glm::vec3(0, 3.5f, 0.01f));
    eye.transform().lookAt(under);
    const auto brightness = [](const ob::Image& shot, int x0, int y0) {
        long sum = 0;
        for (int y = y0 - 6; y < y0 + 6; ++y)
            for (int x = x0 - 6; x < x0 + 6; ++x)
                sum += shot.at(x, y)[0] + shot.at(x, y)[1] + shot.at(x, y)[2];
        return sum / 144;
    };
    if (ob::GameObject* hud = engine.find("Gameplay_GUI(Clone)")) hud->setActive(false);
    const auto at = [&](const ob::Image& shot, const glm::vec3& world) {
        const glm::vec3 s = cam.worldToScreenPoint(world);
        return brightness(shot, int(s.x), kHeight - 1 - int(s.y));
    };
    const glm::vec3 inside = under + glm::vec3(1.0f, 0, 0.5f), beyond = under + glm::vec3(6.5f, 0, 0);
    const ob::Image lit = shoot("lamp_on");
    pool->setEnabled(false);
    const ob::Image dark = shoot("lamp_off");
    EXPECT_GT(at(lit, inside), at(dark, inside) + 30) << "the pool brightens the street";
    EXPECT_NEAR(at(lit, beyond), at(dark, beyond), 4) << "no light beyond the pool";
}

// The player's weapons read apart at a glance: each view model covers its own patch of the screen, and
// no two cover nearly the same pixels.
TEST_F(LevelLookSetting, EveryWeaponViewModelHasItsOwnShape) {
    enterLevel(1);
    auto* handler = engine.findObjectOfType<WeaponHandler>();
    ASSERT_NE(handler, nullptr);
    if (ob::GameObject* hud = engine.find("Gameplay_GUI(Clone)")) hud->setActive(false);
    const std::size_t count = handler->Weapons.size();
    ASSERT_GE(count, 5u);
    // The view with no weapon out, then with each: a pixel that changes belongs to the weapon.
    for (auto& w : handler->Weapons) w.WeaponObject->gameObject().setActive(false);
    frames(1);
    const ob::Image bare = shoot("weapon_none");
    std::vector<std::vector<bool>> masks;
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(handler->Weapons[i].WeaponObject);
        ob::GameObject* weapon = &handler->Weapons[i].WeaponObject->gameObject();
        weapon->setActive(true);
        frames(20);  // out and settled
        const ob::Image shot = shoot("weapon_" + handler->Weapons[i].WeaponName);
        weapon->setActive(false);
        std::vector<bool> mask(bare.rgba.size() / 4);
        int covered = 0;
        for (std::size_t p = 0; p < mask.size(); ++p) {
            const uint8_t *a = &bare.rgba[p * 4], *b = &shot.rgba[p * 4];
            mask[p] = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
            covered += mask[p];
        }
        EXPECT_GT(covered, int(mask.size() / 100)) << handler->Weapons[i].WeaponName << " is seen";
        masks.push_back(std::move(mask));
    }
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
            int both = 0, either = 0;
            for (std::size_t p = 0; p < masks[i].size(); ++p) {
                both += masks[i][p] && masks[j][p];
                either += masks[i][p] || masks[j][p];
            }
            EXPECT_LT(double(both) / double(std::max(either, 1)), 0.75)
                << handler->Weapons[i].WeaponName << " and " << handler->Weapons[j].WeaponName
                << " cover nearly the same pixels";
        }
}

// A badly hurt zombie dragging itself across the square leaves drops that show on the street, and at
// Low they cost no draw call: they are drawn with the town's blocks.
TEST_F(LevelLookSetting, AWoundedZombiesTrailShowsOnTheStreetAtNoDrawCallOfItsOwn) {
    prefs.setString("SettingsGraphics", "Low");
    enterLevel(1);
    ZedraZombieStateManager* z = engine.findObjectOfType<ZedraZombieStateManager>();
    ASSERT_NE(z, nullptr);
    if (ob::GameObject* hud = engine.find("Gameplay_GUI(Clone)")) hud->setActive(false);
    // The minimap redraws only every few frames at Low: left on, it would change the count between shots.
    for (ob::Camera* other : engine.findObjectsOfType<ob::Camera>())
        if (other->targetTexture) other->setEnabled(false);
    ob::GameObject& eye = engine.createObject("TrailCamera");
    auto& cam = eye.addComponent<ob::Camera>();
    cam.depth = 100;
    cam.fieldOfView = 70;
    const glm::vec3 middle(0, 0, -40);
    eye.transform().setPosition(middle + glm::vec3(0, 4, 0));
    eye.transform().lookAt(middle + glm::vec3(0, 0, 0.001f));
    const auto darkRed = [](const ob::Image& shot) {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = shot.at(x, y);
                n += p[0] > p[1] + 25 && p[0] > p[2] + 25 && p[0] < 140;
            }
        return n;
    };

    z->gameObject().setActive(false);
    frames(10);  // the hidden HUD and the zombie gone from the frame
    const ob::Image before = shoot("trail_before");
    const int callsBefore = shell.renderer().stats().drawCalls;
    z->gameObject().setActive(true);
    z->ZombieHealthStats.CurrentHealth = z->ZombieHealthStats.Health / 4;
    auto* agent = z->gameObject().getComponent<ob::NavMeshAgent>();
    for (int i = 0; i <= 100; ++i) {
        const glm::vec3 p = middle + glm::vec3(-2.5f + 0.05f * float(i), 0, 0);
        if (!agent || !agent->warp(p)) z->transform().setPosition(p);
        frames(1);
    }
    z->gameObject().setActive(false);
    const ob::Image after = shoot("trail_after");
    EXPECT_GT(darkRed(after), darkRed(before) + 150) << "dark red drops along its way";
    EXPECT_EQ(shell.renderer().stats().drawCalls, callsBefore);
}

namespace {
// The market's fences and oil drums are drawn with the town's blocks and props: the picture shows them,
// and a whole row of them costs no more draw calls than one.
TEST_F(LevelLookSetting, TheMarketsFencesAndDrumsShowAndARowCostsNoMoreDrawCallsThanOne) {
    prefs.setString("SettingsGraphics", "Low");
    enterLevel(5);
    if (ob::GameObject* hud = engine.find("Gameplay_GUI(Clone)")) hud->setActive(false);
    ob::GameObject* area = engine.find("Area05");
    ASSERT_NE(area, nullptr);
    ob::GameObject& eye = engine.createObject("PropsCamera");
    auto& cam = eye.addComponent<ob::Camera>();
    cam.depth = 100;
    cam.fieldOfView = 60;
    ASSERT_NE(ob::Camera::main(), nullptr);
    cam.cullingMask = ob::Camera::main()->cullingMask;  // the player's view: no minimap icons overhead
    // Only this still view is counted: the player's and the minimap's cameras, and zombies walking about,
    // change their draws from frame to frame.
    for (ob::Camera* other : engine.findObjectsOfType<ob::Camera>())
        if (other != &cam) other->setEnabled(false);
    for (ZedraZombieStateManager* z : engine.findObjectsOfType<ZedraZombieStateManager>())
        z->gameObject().setActive(false);
    struct View {
        const char* name;
        glm::vec3 from, to;
        std::vector<const char*> props;
    };
    const View views[] = {
        {"fences", {-29, 1.7f, -1}, {-23.5f, 0.7f, -6}, {"BackyardFence1", "BackyardFence2"}},
        {"drums", {-33, 1.7f, 12}, {-36, 0.5f, 16}, {"StoreDrum1", "StoreDrum2", "StoreDrum3"}},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        std::vector<ob::GameObject*> props;
        for (const char* name : view.props) {
            ob::Transform* t = area->transform().find(name);
            ASSERT_NE(t, nullptr) << name;
            props.push_back(&t->gameObject());
        }
        eye.transform().setPosition(view.from);
        eye.transform().lookAt(view.to);
        for (ob::GameObject* p : props) p->setActive(p == props.front());
        frames(3);
        const ob::Image one = shoot(std::string("props_one_") + view.name);
        const int oneCalls = shell.renderer().stats().drawCalls;
        for (ob::GameObject* p : props) p->setActive(true);
        frames(3);
        const ob::Image all = shoot(std::string("props_all_") + view.name);
        EXPECT_GT(differing(one, all), 0.01) << "the rest of the row shows";
        EXPECT_LE(shell.renderer().stats().drawCalls, oneCalls) << "a row costs no more draws than one";
    }
}
}  // namespace
