/*
 * Gives tests plain data types whose members are bound to string names, so that objects can be
 * filled and operations called by name. Assets, components and records refer to one another
 * through Ref handles, which lets a fixture exercise links as well as values. registerTestTypes
 * has to run before anything looks these names up. Some members are deliberately unregistered:
 * they record what operations or callbacks did, and a test reads them directly.
 */
#pragma once
// Small registered types for the scene loader's tests and fuzzer: every field kind, a record holding a
// list of records, an enumeration, two asset types and components with operations. The fixtures under
// tests/fixtures/scenes use exactly these names.
#include <string>
#include <vector>

#include "engine/core/asset_store.h"
#include "engine/core/component.h"
#include "engine/reflect/registry.h"

namespace obtest {

using namespace ob;

enum class Mood { Calm, Angry };

struct Waypoint {
    glm::vec3 position{0.0f};
    float wait = 0.0f;
    Ref<GameObject> marker;
};

struct Patrol {
    std::string label;
    std::vector<Waypoint> points;
};

struct TestSettings : Asset {
    int level = 0;
    float gravity = 0.0f;
    // Refers to its own type, so settings can form a chain or even a loop.
    Ref<TestSettings> next;
    Ref<GameObject> prefab;
    // Not registered as a field: it changes only through Reset, so it counts the calls that
    // reached this asset.
    int resets = 0;
    void Reset() { ++resets; }
};

struct OtherAsset : Asset {
    int x = 0;
};

struct Counter : Component {
    int total = 0;
    // Borrowed, not owned, and null until Take is called. It is not a registered field either, so
    // a value here came through the operation.
    TestSettings* taken = nullptr;
    void Add(int n) { total += n; }
    void Take(TestSettings* s) { taken = s; }
};

/// Derived from a registered component: its base's fields and operations apply to it.
struct BigCounter : Counter {
    int bonus = 0;
};

struct Everything : Component {
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string title;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    Patrol patrol;
    Ref<GameObject> other;
    Ref<Transform> where;
    Ref<Counter> counter;
    Ref<TestSettings> settings;
    Ref<GameObject> prefab;
    std::vector<Ref<GameObject>> others;
    Response onHit;
    // Holds what onCreate saw: true only if both references were already set when it ran. Links
    // filled in later leave it false.
    bool wiredAtCreate = false;
    void onCreate() override { wiredAtCreate = other && counter; }
};

/// Registers the types once per process.
inline void registerTestTypes() {
    // One flag serves every source file that includes this header, because the function is inline.
    // Later calls return before registering any name twice.
    static bool done = false;
    if (done) return;
    done = true;
    registerEnum<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
    registerRecord<Waypoint>("Waypoint")
        .field("position", &Waypoint::position)
        .field("wait", &Waypoint::wait)
        .field("marker", &Waypoint::marker);
    registerRecord<Patrol>("Patrol").field("label", &Patrol::label).field("points", &Patrol::points);
    registerAsset<TestSettings>("TestSettings")
        .field("level", &TestSettings::level)
        .field("gravity", &TestSettings::gravity)
        .field("next", &TestSettings::next)
        .field("prefab", &TestSettings::prefab)
        .operation("Reset", &TestSettings::Reset);
    registerAsset<OtherAsset>("OtherAsset").field("x", &OtherAsset::x);
    registerComponent<Counter>("Counter")
        .field("total", &Counter::total)
        .operation("Add", &Counter::Add)
        .operation("Take", &Counter::Take);
    // Only bonus is listed here; total, Add and Take come through the base, which is registered
    // just above.
    registerComponent<BigCounter>("BigCounter").base<Counter>().field("bonus", &BigCounter::bonus);
    registerComponent<Everything>("Everything")
        .field("flag", &Everything::flag)
        .field("count", &Everything::count)
        .field("speed", &Everything::speed)
        .field("title", &Everything::title)
        .field("v2", &Everything::v2)
        .field("v3", &Everything::v3)
        .field("v4", &Everything::v4)
        .field("tint", &Everything::tint)
        .field("mood", &Everything::mood)
        .field("numbers", &Everything::numbers)
        .field("patrol", &Everything::patrol)
        .field("other", &Everything::other)
        .field("where", &Everything::where)
        .field("counter", &Everything::counter)
        .field("settings", &Everything::settings)
        .field("prefab", &Everything::prefab)
        .field("others", &Everything::others)
        .field("onHit", &Everything::onHit);
}

}  // namespace obtest
