// The YAML scene loader: scenes, templates and shared assets built through the registry, with every
// error reported as file:line:column before anything changes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/reflect/registry.h"
#include "engine/scene/yaml_scene_source.h"
#include "loader_test_types.h"

using namespace ob;
using namespace obtest;

namespace {

// Paths given to the source in these tests, such as scenes/Main or templates/Crate, are looked up
// below this folder and carry no .yaml ending.
const std::string kRoot = std::string(OB_SOURCE_DIR) + "/tests/fixtures/scenes";

// GoogleTest makes a new fixture object for each test, so a scene, asset or template loaded by one
// test is not in the engine or the source of the next.
class SceneLoaderTest : public ::testing::Test {
protected:
    // Runs again for each test in the same process, so registerTestTypes has to put up with being
    // called repeatedly. The clock is switched to stepped mode before a test can run its first
    // frame.
    SceneLoaderTest() {
        registerTestTypes();
        engine.useSteppedClock();
    }
    // Detaches the scene manager from the source while both still exist: a destructor's body runs
    // before the members are destroyed.
    ~SceneLoaderTest() override { engine.scenes().setSource(nullptr); }

    // Loads the build list and the Main scene through the same call a program would use at
    // startup. ASSERT_TRUE returns from this helper alone, so after a failed load the calling test
    // still carries on and its later failures follow from this one.
    void startMain() {
        std::string error;
        ASSERT_TRUE(loadStartupScene(engine, source, "scenes/Main", error)) << error;
    }
    // Looks the object up by name and then asks it for a T. The checks are EXPECT because the
    // ASSERT macros compile only in functions returning void; the object's name goes into the
    // message since many tests call this for several objects.
    template <class T>
    T& component(const char* object) {
        GameObject* go = engine.find(object);
        EXPECT_NE(go, nullptr) << object;
        T* c = go ? go->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << object;
        return *c;
    }
    // Runs one frame of a sixtieth of a second. A scene asked for with loadScene replaces the old
    // one during a frame, so tests call this before they look at the result.
    void frame() { engine.stepFrames(1, 1.0 / 60.0); }
    // Takes the two steps of a load apart. prepareText gets no engine, so it can parse and check
    // but not change the running scene; build then makes the objects from what was prepared. The
    // name inline.yaml stands in for a file name in error messages.
    void buildText(const char* text) {
        std::string error;
        auto prepared = source.prepareText(text, "inline.yaml", error);
        ASSERT_TRUE(prepared) << error;
        ASSERT_TRUE(source.build(*prepared, engine, error)) << error;
    }

    // Declared before the engine on purpose of order: members are destroyed in reverse, so the
    // engine goes first and the source outlives it.
    YamlSceneSource source{kRoot};
    Engine engine;
};

// Compares what the Main fixture and the files it refers to produce, from the scene's own settings
// through the objects to one component's fields. The expected values repeat those in the fixture
// files, so a change there needs the same change here.
TEST_F(SceneLoaderTest, LoadsEveryFieldKindAndTheObjectSettings) {
    startMain();
    EXPECT_EQ(engine.scenes().activeScene().name, "Main Scene");
    EXPECT_EQ(engine.scenes().activeScene().buildIndex, 0);
    // An ASSERT, because the next line reads the third entry and would run past the end of a
    // shorter list.
    ASSERT_EQ(engine.scenes().buildList().size(), 3u);
    EXPECT_EQ(engine.scenes().buildList()[2].name, "Broken");

    GameObject& player = *engine.find("Player");
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_EQ(player.layer(), 8) << "named layer from layers.yaml";
    EXPECT_EQ(engine.find("Target")->layer(), 3);
    EXPECT_EQ(engine.find("Target")->tag(), "Untagged");
    EXPECT_EQ(player.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(player.transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(player.transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_TRUE(engine.find("Music")->keepAcrossLoads());
    EXPECT_FALSE(engine.find("Door")->getComponent<Counter>()->enabled());

    auto& e = component<Everything>("Player");
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.count, -7);
    EXPECT_FLOAT_EQ(e.speed, 2.5f);
    EXPECT_EQ(e.title, "Hello: world");
    EXPECT_EQ(e.v2, glm::vec2(1, 2));
    EXPECT_EQ(e.v3, glm::vec3(1, 2, 3));
    EXPECT_EQ(e.v4, glm::vec4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(e.tint.r, 1.0f);
    // 128 / 255 is about 0.50196. A value rounded to 0.5 would be off by 0.002, far more than the
    // tolerance, so this shows that the byte was scaled by 255 and not by 256.
    EXPECT_NEAR(e.tint.g, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(e.tint.b, 0.0f);
    EXPECT_NEAR(e.tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(e.mood, Mood::Angry);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    // The unsorted numbers also show that the sequence keeps its order.
    EXPECT_EQ(e.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(e.patrol.label, "loop");
    ASSERT_EQ(e.patrol.points.size(), 2u);
    EXPECT_EQ(e.patrol.points[1].position, glm::vec3(2, 0, 0));
    EXPECT_FLOAT_EQ(e.patrol.points[0].wait, 0.5f);

    // Reached through the parent instead of by name, which checks the hierarchy as well. The
    // references below are then compared with this very pointer, so an equal-looking object
    // elsewhere would not pass.
    GameObject* camera = &player.transform().child(0)->gameObject();
    EXPECT_EQ(camera->name(), "Camera");
    EXPECT_EQ(e.patrol.points[0].marker.get(), camera) << "a reference inside a record inside a list";
    EXPECT_FALSE(e.patrol.points[1].marker);
    EXPECT_EQ(e.other.get(), engine.find("Target"));
    // The same object can be the target of differently typed references: here the field holds the
    // camera's transform, while the marker above holds the object itself.
    EXPECT_EQ(e.where.get(), &camera->transform());
    EXPECT_EQ(e.counter.get(), engine.find("Target")->getComponent<Counter>());
    EXPECT_TRUE(e.wiredAtCreate) << "references are set before onCreate";
    ASSERT_EQ(e.others.size(), 3u);
    EXPECT_EQ(e.others[0].get(), engine.find("Target"));
    // The empty item still takes a place in the list. Were it dropped, the size would be 2 and the
    // crate's child would move up to index 1.
    EXPECT_FALSE(e.others[1]);
    EXPECT_EQ(e.others[2].get(), &engine.find("Crate1")->transform().child(0)->gameObject())
        << "a path into a template instance";

    // Pointer equality shows that the field refers to the shared asset held by the engine and not
    // to a copy with the same values.
    EXPECT_EQ(e.settings.get(), engine.assets().findAsset("data/Settings"));
    EXPECT_EQ(e.settings->name(), "Main settings");
    EXPECT_EQ(e.settings->level, 3);
    EXPECT_EQ(e.prefab.get(), engine.assets().findTemplate("templates/Crate"));
    EXPECT_FALSE(e.prefab->isLive()) << "templates stay dormant";
}

// The fixtures hold two loops: Settings and Loop name each other, and Settings names the Crate
// template whose Everything component names Settings again. A loader that had to finish a file
// before it could be referred to would never end on these.
TEST_F(SceneLoaderTest, AssetsAndTemplatesReferToEachOtherInCycles) {
    startMain();
    // findAsset returns the base type. The cast gives null both for an asset that was not found
    // and for one of another type, and the ASSERT below catches either.
    auto* settings = dynamic_cast<TestSettings*>(engine.assets().findAsset("data/Settings"));
    auto* loop = dynamic_cast<TestSettings*>(engine.assets().findAsset("data/Loop"));
    ASSERT_TRUE(settings && loop);
    EXPECT_EQ(settings->next.get(), loop);
    EXPECT_EQ(loop->next.get(), settings);
    EXPECT_EQ(loop->name(), "Loop") << "an asset without a name is named after its file";
    GameObject* crate = engine.assets().findTemplate("templates/Crate");
    EXPECT_EQ(settings->prefab.get(), crate);
    EXPECT_EQ(crate->getComponent<Everything>()->settings.get(), settings);
}

TEST_F(SceneLoaderTest, AssetsAreSharedAcrossScenesAndOutliveALoad) {
    startMain();
    Asset* settings = engine.assets().findAsset("data/Settings");
    // A Ref becomes false once its object is destroyed, which is what the test asks after the
    // load. A plain pointer would dangle and could not be asked.
    Ref<GameObject> player(engine.find("Player"));
    // Counted before the second load, because the pointer check on Holder alone would not notice a
    // further copy that nothing refers to.
    std::size_t assets = engine.assets().assetCount();
    // True means the request was accepted, not that the scene has loaded:
    // AFailedLoadLeavesThePreviousSceneRunning gets true for Broken as well. The switch shows
    // after the frame.
    ASSERT_TRUE(engine.scenes().loadScene("Second"));
    frame();
    EXPECT_FALSE(player) << "the old scene is gone";
    EXPECT_EQ(component<Everything>("Holder").settings.get(), settings);
    EXPECT_EQ(engine.assets().assetCount(), assets) << "no asset loaded twice";
    EXPECT_NE(engine.find("Music"), nullptr) << "kept across loads";
}

// An instance differs from its template in two ways checked here: it takes the scene's overrides,
// and its internal references lead to its own child and its own components.
TEST_F(SceneLoaderTest, TemplateInstancesInAScenePointAtTheirOwnParts) {
    startMain();
    GameObject& crate = *engine.find("Crate1");
    EXPECT_EQ(crate.tag(), "Crate");
    EXPECT_EQ(crate.transform().localPosition(), glm::vec3(5, 0, 0));
    EXPECT_EQ(crate.getComponent<Counter>()->total, 7) << "the instance's override";
    EXPECT_FALSE(crate.getComponent<Counter>()->enabled()) << "enabled is overridden like any field";
    auto& e = *crate.getComponent<Everything>();
    GameObject& lid = crate.transform().child(0)->gameObject();
    EXPECT_EQ(e.other.get(), &lid);
    EXPECT_EQ(e.counter.get(), crate.getComponent<Counter>()) << "\"/\" is the instance's root";
    // The instance reads 7 and the template 2. Had the override been written through to the shared
    // template, both would read 7 and later instances would start from the wrong value.
    EXPECT_EQ(engine.assets().findTemplate("templates/Crate")->getComponent<Counter>()->total, 2)
        << "the template keeps its own value";
    EXPECT_TRUE(engine.assets().findTemplate("templates/Crate")->getComponent<Counter>()->enabled());
}

// Values come in layers: what the templates give, then what the scene's overrides change. The
// layers merge field by field, so on /Top/Lid the scene replaces the position and leaves the total
// of 4 from the shelf template alone. Override paths start at the instance's root, which is why
// they begin with a slash yet do not contain Shelf1.
TEST_F(SceneLoaderTest, NestedInstancesTakeOverridesOfTheirPartsByPath) {
    buildText(R"(name: Nested
objects:
  - template: templates/Shelf
    name: Shelf1
    overrides:
      /Bottom: {active: false}
      /Bottom/Lid: {components: [{type: Counter, total: 9}]}
      /Top: {components: [{type: Counter, total: 5}]}
      /Top/Lid: {position: [0, 7, 0]}
  - template: templates/Shelf
    name: Shelf2
)");
    GameObject& shelf = *engine.find("Shelf1");
    // Children keep the template's order, with Top at index 0 and Bottom at index 1. The lids are
    // reached by index too, since both have the same name and a lookup by name could not tell them
    // apart.
    GameObject& top = shelf.transform().child(0)->gameObject();
    GameObject& bottom = shelf.transform().child(1)->gameObject();
    GameObject& topLid = top.transform().child(0)->gameObject();
    GameObject& bottomLid = bottom.transform().child(0)->gameObject();
    EXPECT_EQ(top.getComponent<Counter>()->total, 5) << "the root of an inner instance, from outside";
    EXPECT_EQ(topLid.getComponent<Counter>()->total, 4) << "the shelf template's own change";
    EXPECT_EQ(topLid.transform().localPosition(), glm::vec3(0, 7, 0)) << "a setting of a part, listed last";
    EXPECT_FALSE(bottom.activeSelf());
    EXPECT_EQ(bottomLid.getComponent<Counter>()->total, 9) << "two levels down";
    EXPECT_EQ(bottom.getComponent<Counter>()->total, 2) << "untouched parts keep the template's values";
    EXPECT_EQ(top.getComponent<Everything>()->other.get(), &topLid)
        << "each instance points at its own parts";
    EXPECT_EQ(bottom.getComponent<Everything>()->other.get(), &bottomLid);
    // Shelf2 is made from the same template without overrides and shows what lies beneath them:
    // its top lid is at height 3 where Shelf1's is at 7, and its bottom is still active.
    GameObject& other = *engine.find("Shelf2");
    EXPECT_TRUE(other.transform().child(1)->gameObject().activeSelf()) << "another instance is untouched";
    EXPECT_EQ(other.transform().child(0)->child(0)->localPosition(), glm::vec3(0, 3, 0));

    GameObject& original = *engine.assets().findTemplate("templates/Shelf");
    GameObject& originalBottom = original.transform().child(1)->gameObject();
    EXPECT_TRUE(originalBottom.activeSelf()) << "the template keeps its own values";
    // Shelf1 set this counter to 9. The 0 here shows that overrides two levels down do not reach
    // the template either.
    EXPECT_EQ(originalBottom.transform().child(0)->gameObject().getComponent<Counter>()->total, 0);
}

// One invoke runs several responses, whose effects land on a component, an asset and an object.
// Their targets and arguments come from the fixture.
TEST_F(SceneLoaderTest, ResponsesResolveAndInvoke) {
    startMain();
    auto& target = component<Counter>("Target");
    auto* settings = dynamic_cast<TestSettings*>(engine.assets().findAsset("data/Settings"));
    // Held from before the invoke, so the check afterwards needs no lookup of an object that has
    // just been switched off. The Ref being still true also tells an inactive door from a
    // destroyed one.
    Ref<GameObject> door(engine.find("Door"));
    component<Everything>("Player").onHit.invoke();
    EXPECT_EQ(target.total, 6);
    EXPECT_EQ(target.taken, settings) << "an asset as the constant argument";
    // A response can call an operation on an asset as well as on a component. Exactly 1 also shows
    // that a single invoke does not run it twice.
    EXPECT_EQ(settings->resets, 1);
    ASSERT_TRUE(door);
    EXPECT_FALSE(door->activeSelf()) << "GameObject.SetActive false";
}

// Works on a template loaded by itself, without a scene. References that lead inside the template
// must lead to the matching part of the copy, and references that lead out of it must stay as they
// are.
TEST_F(SceneLoaderTest, InstantiateRemapsReferencesInsideTheCopy) {
    std::string error;
    GameObject* crate = source.loadTemplate(engine, "templates/Crate", error);
    ASSERT_NE(crate, nullptr) << error;
    // glm takes the w component first, so this quaternion is the identity and the copy is not
    // turned.
    GameObject& copy = engine.instantiate(*crate, glm::vec3(0, 0, 9), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy.name(), "Crate(Clone)");
    auto& e = *copy.getComponent<Everything>();
    GameObject& lid = copy.transform().child(0)->gameObject();
    EXPECT_EQ(e.other.get(), &lid) << "points at the copy's child, not the template's";
    EXPECT_EQ(e.where.get(), &lid.transform());
    EXPECT_EQ(e.counter.get(), copy.getComponent<Counter>());
    EXPECT_EQ(e.settings.get(), engine.assets().findAsset("data/Settings")) << "references out stay";
    // The response's target needs remapping like any field. If it still named the template's lid,
    // that counter would go to 1 and the copy's would stay at 0, the reverse of what is checked
    // below.
    e.onHit.invoke();
    EXPECT_EQ(lid.getComponent<Counter>()->total, 1);
    EXPECT_EQ(crate->transform().child(0)->gameObject().getComponent<Counter>()->total, 0);
}

// A path lookup goes through same-named objects in file order and moves on to the next when one
// lacks the rest of the path. For /Deep/X/Y the first X has no children, so the second X is tried
// and its Y, with total 7, is found. Settling on the first match of each part would fail here.
TEST_F(SceneLoaderTest, DuplicateNamesAreAllowedAndAPathFindsTheFirst) {
    // Each counter's total tells which object a path found.
    buildText(R"(name: Dups
objects:
  - name: A
    components: [{type: Counter, total: 1}]
  - name: A
    components: [{type: Counter, total: 2}]
    children:
      - name: C
        components: [{type: Counter, total: 3}]
      - name: C
        components: [{type: Counter, total: 4}]
  - name: A/C
    components: [{type: Counter, total: 5}]
  - name: B/D
    components: [{type: Counter, total: 6}]
  - name: Deep
    children:
      - name: X
      - name: X
        children:
          - {name: Y, components: [{type: Counter, total: 7}]}
  - name: Crate
    template: templates/Crate
    children:
      - {name: Lid, components: [{type: Counter, total: 8}]}
      - {name: Tag, components: [{type: Counter, total: 9}]}
  - name: Crate
    children:
      - {name: Bolt, components: [{type: Counter, total: 10}]}
  - {name: R1, components: [{type: Everything, counter: /A}]}
  - {name: R2, components: [{type: Everything, counter: /A/C}]}
  - {name: R3, components: [{type: Everything, counter: /B/D}]}
  - {name: R4, components: [{type: Everything, counter: /Deep/X/Y}]}
  - {name: R5, components: [{type: Everything, counter: /Crate/Lid}]}
  - {name: R6, components: [{type: Everything, counter: /Crate/Tag}]}
  - {name: R7, components: [{type: Everything, counter: /Crate/Bolt}]}
)");
    // One row for each of R1 to R7, whose counter field holds the path under test. The total names
    // the object found: /A/C gives 3, while the second C would give 4 and the root named A/C would
    // give 5.
    const struct {
        const char* object;
        int total;
        const char* why;
    } cases[] = {
        {"R1", 1, "the first of two roots"},
        {"R2", 3, "the first A holds no C: the second one's first C, before the root named A/C"},
        {"R3", 6, "a name holding a slash"},
        {"R4", 7, "the second X, the only one with a Y"},
        {"R5", 0, "a child of a template instance, before the child of that name the file adds"},
        {"R6", 9, "a child the file adds to an instance"},
        {"R7", 10, "none in the instance: the next root of that name"},
    };
    for (const auto& c : cases) {
        Counter* found = component<Everything>(c.object).counter.get();
        // Stops before the dereference below, and the row's reason is printed so that a failure
        // says which rule was broken.
        ASSERT_NE(found, nullptr) << c.why;
        EXPECT_EQ(found->total, c.total) << c.why;
    }
}

// A derived component accepts the fields of its base next to its own, can be the target of a
// reference to the base, and runs operations registered on the base.
TEST_F(SceneLoaderTest, DerivedTypesTakeTheirBasesFieldsOperationsAndReferences) {
    buildText(R"(name: Derived
objects:
  - name: A
    components: [{type: BigCounter, total: 4, bonus: 2}]
  - name: B
    components: [{type: Everything, counter: /A, onHit: [{target: /A, call: Counter.Add, arg: 3}]}]
)");
    auto& big = component<BigCounter>("A");
    EXPECT_EQ(big.total, 4) << "a field registered on the base";
    EXPECT_EQ(big.bonus, 2);
    auto& e = component<Everything>("B");
    EXPECT_EQ(e.counter.get(), &big) << "a Ref<Counter> takes a BigCounter";
    e.onHit.invoke();
    // The loaded total of 4 plus the argument 3 gives 7, read back through the derived type, so
    // the call reached the same object.
    EXPECT_EQ(big.total, 7) << "Counter.Add called on the BigCounter";
}

struct BadCase {
    const char* what;
    const char* objects;  // the text under "objects:"; the file's line 3 is its first line
    // Both count from 1. In "        total: many" eight spaces and the seven characters of "total:
    // " come before the value, so its column is 16.
    int line, column;
    const char* message;
    // Left out by rows whose error is in the scene text itself. Rows that break inside an asset or
    // template name that file, since the error must point to where the mistake is and not to where
    // the file was asked for.
    const char* file = "bad.yaml";
};

// Each row must fail in prepareText, before there is an engine to change. That covers references,
// operations, overrides and files pulled in by the scene, not just the YAML syntax.
TEST_F(SceneLoaderTest, MalformedInputIsAnErrorAtItsLineAndColumn) {
    // A wrong value is reported at the value and an unknown key at the key: "totl" gives column 9,
    // where the key starts, while "many" gives column 16. A missing key has no place of its own,
    // so the mapping that lacks it is named, as in 3:5 for the object without a name.
    const BadCase cases[] = {
        {"unknown type", "  - name: A\n    components:\n      - type: Nope\n", 5, 15,
         "unknown type \"Nope\""},
        {"unknown field", "  - name: A\n    components:\n      - type: Counter\n        totl: 1\n", 6, 9,
         "unknown field \"totl\" of type Counter"},
        {"unknown object key", "  - name: A\n    colour: red\n", 4, 5, "unknown key \"colour\" in an object"},
        {"wrong value type", "  - name: A\n    components:\n      - type: Counter\n        total: many\n", 6,
         16, "Counter.total: expected an integer, found \"many\""},
        {"short vector", "  - name: A\n    components:\n      - type: Everything\n        v3: [1, 2]\n", 6,
         13, "Everything.v3: expected [x, y, z] (3 numbers), found a sequence of 2 items"},
        {"colour out of range",
         "  - name: A\n    components:\n      - type: Everything\n        tint: [255, 0, 0]\n", 6, 16,
         "colour components are 0..1, found 255"},
        {"unknown enum value",
         "  - name: A\n    components:\n      - type: Everything\n        mood: Happy\n", 6, 15,
         "Everything.mood: unknown value \"Happy\" (expected one of Calm, Angry)"},
        {"unresolved reference",
         "  - name: A\n    components:\n      - type: Everything\n        other: /Nope\n", 6, 16,
         "Everything.other: no object at path \"/Nope\""},
        {"component missing for a reference",
         "  - name: A\n    components:\n      - type: Everything\n        counter: /A\n", 6, 18,
         "Everything.counter: no Counter on \"/A\" (it has Everything)"},
        {"asset for a component reference",
         "  - name: A\n    components:\n      - type: Everything\n        counter: {asset: data/Settings}\n",
         6, 18, "found {asset: ...}"},
        {"unknown operation",
         "  - name: A\n    components:\n      - type: Everything\n        onHit:\n          - {target: /A, "
         "call: Counter.Jump}\n",
         7, 32, "type Counter has no operation \"Jump\""},
        {"call target without the component",
         "  - name: A\n    components:\n      - type: Everything\n        onHit: [{target: /A, call: "
         "Counter.Add, arg: 1}]\n",
         6, 26, "target of Counter.Add: no Counter on \"/A\""},
        {"wrong argument kind",
         "  - name: A\n    components:\n      - type: Everything\n        onHit:\n          - {target: /A, "
         "call: Counter.Add, arg: lots}\n",
         7, 50, "Counter.Add takes an integer: expected an integer, found \"lots\""},
        {"wrong object argument",
         "  - name: A\n    components:\n      - type: Counter\n      - type: Everything\n"
         "        onHit: [{target: /A, call: Counter.Take, arg: {asset: data/Other}}]\n",
         7, 63,
         "Counter.Take takes an object reference: a TestSettings, found asset data/Other (a OtherAsset)"},
        {"enabled not a flag", "  - name: A\n    components:\n      - {type: Counter, enabled: maybe}\n", 5,
         34, "Counter.enabled: expected true or false"},
        {"missing name", "  - tag: Player\n", 3, 5, "missing required key \"name\" in an object"},
        {"a base type", "  - name: A\n    components:\n      - type: Component\n", 5, 15,
         "type Component is not a component type"},
        {"missing type", "  - name: A\n    components:\n      - enabled: false\n", 5, 9,
         "missing required key \"type\" in a component"},
        {"unknown layer", "  - name: A\n    layer: Nowhere\n", 4, 12, "unknown layer \"Nowhere\""},
        {"keepAcrossLoads below the root",
         "  - name: A\n    children:\n      - name: B\n        keepAcrossLoads: true\n", 6, 9,
         "keepAcrossLoads is only for root objects"},
        {"asset file missing",
         "  - name: A\n    components:\n      - type: Everything\n        settings: {asset: data/Nope}\n", 6,
         27, "asset file not found: data/Nope"},
        {"asset of the wrong type",
         "  - name: A\n    components:\n      - type: Everything\n        settings: {asset: data/Other}\n", 6,
         27, "Everything.settings: asset data/Other is a OtherAsset, expected a TestSettings"},
        {"template missing", "  - template: templates/Nope\n", 3, 15,
         "template file not found: templates/Nope"},
        {"template containing itself", "  - template: templates/Self\n", 4, 17,
         "template templates/Self contains an instance of itself", "templates/Self.yaml"},
        {"override of a child that is not there",
         "  - template: templates/Crate\n    overrides:\n"
         "      /Lod: {active: false}\n",
         5, 7, "template templates/Crate has no object at path \"/Lod\" to override"},
        {"override of a component that is not there",
         "  - template: templates/Crate\n    overrides:\n"
         "      /Lid: {components: [{type: Everything}]}\n",
         5, 34, "template templates/Crate has no Everything on /Lid to override (it has Counter)"},
        {"override of a root component that is not there",
         "  - template: templates/Crate\n    components: [{type: BigCounter}]\n", 4, 25,
         "template templates/Crate has no BigCounter on its root to override (it has Counter, Everything)"},
        {"override of a field that is not there",
         "  - template: templates/Crate\n    overrides:\n"
         "      /Lid: {components: [{type: Counter, totl: 1}]}\n",
         5, 43, "unknown field \"totl\" of type Counter"},
        {"override key that is not a setting",
         "  - template: templates/Crate\n    overrides:\n"
         "      /Lid: {name: B}\n",
         5, 14, "unknown key \"name\" in an override"},
        {"overrides on an object that is no instance", "  - name: A\n    overrides: {}\n", 4, 5,
         "overrides: only a template instance has parts to override"},
        {"error inside an asset file",
         "  - name: A\n    components:\n      - type: Everything\n        settings: {asset: data/Broken}\n",
         2, 1, "unknown field \"levl\" of type TestSettings", "data/Broken.yaml"},
        {"error inside a template file", "  - template: templates/BadRef\n", 4, 33,
         "Everything.other: no object at path \"/Missing\"", "templates/BadRef.yaml"},
        {"malformed YAML", "  - name: [A\n", 4, 1, "did not find expected", "bad.yaml"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = std::string("name: Bad\nobjects:\n") + c.objects;
        std::string error;
        EXPECT_EQ(source.prepareText(text, "bad.yaml", error), nullptr);
        // Ends with a colon and a space, so column 1 cannot match the start of column 12.
        std::string where =
            std::string(c.file) + ":" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
        std::size_t at = error.find(where);
        // Errors from files the source opened itself have a folder in front of the name. The place
        // must therefore stand at the start of the message or right after a slash, or "bad.yaml"
        // would also match the end of a longer file name.
        EXPECT_TRUE(at != std::string::npos && (at == 0 || error[at - 1] == '/'))
            << error << "\nexpected " << where;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// A build list entry may not lead out of the folder, whether by climbing directly, by going down
// first and then up, or by an absolute path. From assets, scenes/../../outside resolves to the
// same outside.yaml as ../outside, so a check of the first part alone would not be enough.
TEST_F(SceneLoaderTest, BuildListPathsStayInsideTheAssetsFolder) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const auto dir =
        std::filesystem::temp_directory_path() / ("ob_build_list_paths_" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left after stopping halfway.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets/scenes");
    std::ofstream(dir / "outside.yaml") << "name: Outside\n";  // a real scene, just not in the folder
    const std::string root = (dir / "assets").string();
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {
        {"../outside", "must name each folder once, without . or .."},
        {"scenes/../../outside", "must name each folder once, without . or .."},
        {(dir / "outside").string(), "must be relative to the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case overwrites the build list. The stream is a temporary, so the file is flushed
        // and closed at the end of this statement, before loadBuildList opens it.
        std::ofstream(dir / "assets/scenes/build.yaml")
            << "scenes:\n  - {name: Out, path: \"" << c.path << "\"}\n";
        // A new engine for each case, so the empty build list checked below is the result of this
        // case alone.
        Engine other;
        std::string error;
        EXPECT_FALSE(loadBuildList(other, root, error));
        // Column 23 is where the quoted path starts: "  - {name: Out, path: " is 22 characters
        // long. The error thus points to the value and not to the entry.
        EXPECT_NE(error.find("build.yaml:2:23: scene path \"" + c.path + "\" " + c.why), std::string::npos)
            << error;
        EXPECT_TRUE(other.scenes().buildList().empty());
    }
    std::filesystem::remove_all(dir);
}

// Hostile template sets in a folder of their own: each case is an error at a place, fast, in little memory.
TEST_F(SceneLoaderTest, TemplateExpansionIsBoundedInDepthAndSize) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("ob_template_bounds_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "t");
    // The temporary stream closes at the end of the statement, so each file is complete on disk
    // before the source reads it.
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
    // Eight levels of ten instances each: 10^8 objects from under 1 KB of files.
    write("t/Wide0.yaml", "template: {name: Leaf, components: [{type: Counter}]}\n");
    // Wide1 holds ten Wide0, Wide2 ten Wide1, and so on. Counting objects and components, Wide0 is
    // 2, Wide1 is 1 + 10 * 2 = 21, Wide2 is 211 and Wide5 is 211111, so the size grows tenfold
    // with each small file.
    for (int i = 1; i <= 8; ++i) {
        std::string text = "template:\n  name: Wide" + std::to_string(i) + "\n  children:\n";
        for (int k = 0; k < 10; ++k) text += "    - template: t/Wide" + std::to_string(i - 1) + "\n";
        write("t/Wide" + std::to_string(i) + ".yaml", text);
    }
    // A chain of single instances, each template holding the next.
    for (int i = 0; i < 40; ++i)
        write("t/Chain" + std::to_string(i) + ".yaml",
              "template:\n  name: C\n  children:\n    - template: t/Chain" + std::to_string(i + 1) + "\n");
    write("t/Chain40.yaml", "template: {name: End}\n");

    struct Case {
        const char* what;
        const char* scene;
        const char* message;
    };
    const Case cases[] = {
        {"wide", "name: W\nobjects: [{template: t/Wide8}]\n",
         "Wide6.yaml:7:17: too many objects and components (more than 1048576 in one load"},
        {"deep", "name: D\nobjects: [{template: t/Chain0}]\n",
         "Chain31.yaml:4:17: template t/Chain32 nests files too deeply (more than 32"},
    };
    // A source of its own, rooted in the temporary folder, so that t/Wide8 is looked up there and
    // not among the fixtures.
    YamlSceneSource hostile(dir.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(hostile.prepareText(c.scene, "hostile.yaml", error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    // The counterpart that must pass. Chain9 to Chain40 are exactly 32 files, so the depth limit
    // is tried at its edge, and Wide5 with its 211111 objects and components stays well under the
    // size limit. Raising or lowering a limit means working these numbers out again.
    EXPECT_NE(hostile.prepareText("name: OK\nobjects: [{template: t/Wide5}, {template: t/Chain9}]\n",
                                  "fine.yaml", error),
              nullptr)
        << "below the limits: " << error;
    std::filesystem::remove_all(dir);
}

// Tries the same broken scene through both ways of loading. In each the error surfaces after the
// request was accepted, and the running scene must not lose an object to it.
TEST_F(SceneLoaderTest, AFailedLoadLeavesThePreviousSceneRunning) {
    startMain();
    Ref<GameObject> player(engine.find("Player"));
    // Set up before the load, since the synchronous way has no result object and its error can be
    // seen in the log alone.
    log::Capture capture;
    ASSERT_TRUE(engine.scenes().loadScene("Broken"));
    frame();
    EXPECT_TRUE(player);
    EXPECT_TRUE(player->activeInHierarchy());
    EXPECT_EQ(engine.scenes().activeScene().name, "Main Scene");
    EXPECT_TRUE(capture.contains("Broken.yaml:4:41: Counter.total: expected an integer"))
        << "logged with its place";

    // The asynchronous way does hand back an operation, and a failed load must end it: isDone
    // becomes true together with failed, so a caller waiting for isDone does not wait forever.
    auto op = engine.scenes().loadSceneAsync("Broken");
    ASSERT_TRUE(op);
    // Bounded, so that a load that never finishes fails the check below instead of hanging the
    // run. The yield gives the loading thread a chance to get on between frames.
    for (int i = 0; i < 1000000 && !op->isDone(); ++i) {
        frame();
        std::this_thread::yield();
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_TRUE(player);
}

// Samples the progress once before each frame and checks the whole series afterwards, because how
// many frames the load takes depends on the worker thread.
TEST_F(SceneLoaderTest, AsyncLoadReportsProgressThenDone) {
    startMain();
    auto op = engine.scenes().loadSceneAsync("Second");
    ASSERT_TRUE(op);
    std::vector<float> seen;
    for (int i = 0; i < 1000000 && !op->isDone(); ++i) {
        // Read before frame(), which may finish the load. The loop runs only while the operation
        // is not done, so the final 1 does not get into the list.
        seen.push_back(op->progress());
        ASSERT_NE(engine.find("Player"), nullptr) << "the old scene runs until the new one is ready";
        frame();
        std::this_thread::yield();
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    // front() and back() below need at least one sample; a load that was done before its first
    // frame would leave none.
    ASSERT_FALSE(seen.empty());
    // the worker may be done reading before the first look, so the first value is 0 or already 0.9
    EXPECT_GE(seen.front(), 0.0f);
    // Equal neighbours count as sorted, so progress may stand still between frames but may not
    // fall back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.back(), 1.0f) << "1 only once done";
    EXPECT_EQ(engine.scenes().activeScene().name, "Second");
    EXPECT_NE(engine.find("Holder"), nullptr);
    EXPECT_EQ(engine.find("Player"), nullptr);
}

}  // namespace
