// Instantiate, finds, component look-ups and the transform.
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "engine/core/math.h"

using namespace ob;
using namespace obtest;

namespace {

// Carries each kind of link a copy has to deal with: references to an object, to a transform and
// to components inside a vector, one reference meant to point outside the template, and a plain
// value.
struct Holder : Component {
    Ref<GameObject> target;
    Ref<Transform> targetTransform;
    std::vector<Ref<Component>> parts;
    Ref<GameObject> outside;
    int value = 0;
};
struct Marker : Component {};

class ObjectsTest : public EngineTest {};

// Compares axis by axis, so each coordinate may be off by up to eps; poses built from rotations
// pick up float rounding that rules out exact comparison.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

TEST_F(ObjectsTest, InstantiateDeepCopiesAndRemapsReferencesInsideTheCopy) {
    // A dormant template: root with a Holder pointing at its own child and at an outside object.
    GameObject& outside = engine.createObject("Outside");
    // The template is owned by this pointer and never handed to the engine, which is why the find
    // for its name at the end gives null while the copy is found.
    auto tmpl = std::make_unique<GameObject>("Zombie");
    GameObject& head = tmpl->createDormantChild("Head");
    auto& marker = head.addComponent<Marker>();
    auto& h = tmpl->addComponent<Holder>();
    h.target = head;
    h.targetTransform = head.transform();
    h.parts.push_back(Ref<Component>(&marker));
    h.outside = outside;
    h.value = 7;
    tmpl->setTag("ZedraZombie");
    // The head sits on the Y axis, the axis the copy is turned about, so the 90 degree yaw leaves
    // it in place and its expected world position is just (5, 0, 0) + (0, 1.7, 0).
    head.transform().setLocalPosition({0, 1.7f, 0});

    GameObject& copy = engine.instantiate(*tmpl, {5, 0, 0}, eulerToQuat({0, 90, 0}));
    EXPECT_EQ(copy.name(), "Zombie(Clone)");
    EXPECT_EQ(copy.tag(), "ZedraZombie");
    auto* ch = copy.getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    // Reached through the copy's own hierarchy, so the expected child does not depend on the
    // references being checked.
    GameObject* copyHead = &copy.transform().child(0)->gameObject();
    EXPECT_EQ(ch->target.get(), copyHead) << "a reference into the template points at the copy";
    EXPECT_EQ(ch->targetTransform.get(), &copyHead->transform());
    ASSERT_EQ(ch->parts.size(), 1u);
    EXPECT_EQ(ch->parts[0].get(), copyHead->getComponent<Marker>());
    EXPECT_EQ(ch->outside.get(), &outside) << "a reference out of the template is kept";
    EXPECT_EQ(ch->value, 7);
    EXPECT_EQ(h.target.get(), &head) << "the template itself is untouched";
    EXPECT_TRUE(near(copyHead->transform().position(), {5, 1.7f, 0}));
    EXPECT_EQ(engine.find("Zombie"), nullptr) << "templates are never found";
    EXPECT_EQ(engine.find("Zombie(Clone)"), &copy);
}

TEST_F(ObjectsTest, FindsSkipInactiveObjects) {
    GameObject& a = engine.createObject("A");
    a.setTag("Player");
    GameObject& b = engine.createObject("B");
    b.addComponent<Marker>();
    // Each find has to succeed first; otherwise the null results after deactivation would prove
    // nothing.
    EXPECT_EQ(engine.find("A"), &a);
    EXPECT_EQ(engine.findWithTag("Player"), &a);
    EXPECT_NE(engine.findObjectOfType<Marker>(), nullptr);
    a.setActive(false);
    b.setActive(false);
    EXPECT_EQ(engine.find("A"), nullptr);
    EXPECT_EQ(engine.findWithTag("Player"), nullptr);
    EXPECT_EQ(engine.findObjectOfType<Marker>(), nullptr);
}

struct Lamp : Component {};
struct StreetLamp : Lamp {};

std::vector<std::string> lampsWalked(const Engine& engine) {
    std::vector<std::string> names;
    // The order of the visit is kept, so comparing these lists checks the order as well as the set
    // of lamps.
    engine.forEachObjectOfType<Lamp>([&](Lamp& l) { names.push_back(l.gameObject().name()); });
    return names;
}
std::vector<std::string> lampsFound(const Engine& engine) {
    std::vector<std::string> names;
    for (Lamp* l : engine.findObjectsOfType<Lamp>()) names.push_back(l->gameObject().name());
    return names;
}

// The render step's view of the lamps, frame by frame, as a renderer walks them.
struct LampWatcher : EngineSystem {
    // Both lists gain one entry per rendered frame, so equal indices mean the same frame and
    // back() is the latest.
    std::vector<std::vector<std::string>> walks, finds;
    void render(Engine& engine) override {
        walks.push_back(lampsWalked(engine));
        finds.push_back(lampsFound(engine));
    }
};

// Changes the scene from inside a frame's update, the way game code does.
struct LampChanger : Component {
    std::function<void()> change;
    void onUpdate() override {
        // The member is emptied before the call, so a change runs in a single frame, and the
        // callable lives in a temporary while it runs.
        if (change) std::exchange(change, nullptr)();
    }
};

TEST_F(ObjectsTest, AWalkOfATypeSeesTheComponentsAFindSeesInTheSameFrame) {
    GameObject& a = engine.createObject("A");
    a.addComponent<Lamp>();
    GameObject& b = engine.createObject("B");
    b.addComponent<StreetLamp>();
    engine.createObject("C").addComponent<Marker>();
    LampWatcher watcher;
    engine.addSystem(&watcher);
    auto& changer = engine.createObject("Changer").addComponent<LampChanger>();
    frames(1);
    EXPECT_EQ(watcher.walks.back(), (std::vector<std::string>{"A", "B"})) << "derived types are walked";

    // Mid-frame: a new lamp, one deactivated, one destroyed (gone at the end of the frame).
    changer.change = [&] {
        // Creation and deactivation show in this frame's render, while the destroyed B is listed
        // until the frame ends: first B and D, then D alone.
        engine.createObject("D").addComponent<Lamp>();
        a.setActive(false);
        engine.destroy(b);
    };
    frames(1);
    EXPECT_EQ(watcher.walks.back(), (std::vector<std::string>{"B", "D"})) << "the same frame's render step";
    frames(1);
    EXPECT_EQ(watcher.walks.back(), (std::vector<std::string>{"D"}));

    // Back on: in its place of creation, not after the newer lamp.
    changer.change = [&] { a.setActive(true); };
    frames(1);
    EXPECT_EQ(watcher.walks.back(), (std::vector<std::string>{"A", "D"}));

    // A lamp component destroyed on its own, its object kept; then a new one on the same object.
    changer.change = [&] { engine.destroy(*a.getComponent<Lamp>()); };
    frames(2);
    EXPECT_EQ(watcher.walks.back(), (std::vector<std::string>{"D"}));
    // Order follows the component's creation and not its object's: A is older than D, but its new
    // lamp is younger, hence D before A.
    changer.change = [&] { a.addComponent<StreetLamp>(); };
    frames(1);
    EXPECT_EQ(watcher.walks.back(), (std::vector<std::string>{"D", "A"})) << "a new component comes last";

    // A second engine keeps its own lamps.
    {
        // Scoped so that the second engine is already destroyed when the first one's lamps are
        // listed again and must be unchanged.
        Engine other;
        other.createObject("E").addComponent<Lamp>();
        EXPECT_EQ(lampsWalked(other), (std::vector<std::string>{"E"}));
    }
    EXPECT_EQ(lampsWalked(engine), (std::vector<std::string>{"D", "A"}));
    EXPECT_EQ(watcher.walks, watcher.finds) << "every frame, what the find would have listed";
    // The watcher is a local registered by address, so it has to be taken out before it goes out
    // of scope. The checks above are all EXPECTs, which do not return early and so cannot skip
    // this line.
    engine.removeSystem(&watcher);
}

TEST_F(ObjectsTest, ComponentLookUpsOnChildrenAndParents) {
    GameObject& root = engine.createObject("root");
    GameObject& mid = engine.createObject("mid", &root.transform());
    GameObject& leaf = engine.createObject("leaf", &mid.transform());
    auto& m = leaf.addComponent<Marker>();
    auto& h = root.addComponent<Holder>();
    EXPECT_EQ(root.getComponentInChildren<Marker>(), &m);
    EXPECT_EQ(leaf.getComponentInParent<Holder>(), &h);
    EXPECT_EQ(mid.getComponent<Marker>(), nullptr);
    // Leaf stays active itself, but an inactive ancestor is enough to hide its marker from the
    // default search; passing true includes it.
    mid.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &m);
    // The path is relative to root, one name per level, and resolves although mid is inactive at
    // this point.
    EXPECT_EQ(root.transform().find("mid/leaf"), &leaf.transform());
}

TEST_F(ObjectsTest, ReparentingKeepsTheWorldPose) {
    GameObject& parent = engine.createObject("P");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& obj = engine.createObject("O");
    obj.transform().setPosition({10, 0, 4});
    obj.transform().setParent(&parent.transform());
    EXPECT_TRUE(near(obj.transform().position(), {10, 0, 4}));
    // (0,0,4) relative, turned -90° about Y and halved: local x = -2.
    EXPECT_TRUE(near(obj.transform().localPosition(), {-2, 0, 0}));
    // The parent scales by 2, so keeping a world scale of 1 takes a local scale of 0.5.
    EXPECT_TRUE(near(obj.transform().lossyScale(), {1, 1, 1}));
    obj.transform().setParent(nullptr);
    EXPECT_TRUE(near(obj.transform().position(), {10, 0, 4}));
    // Put back under the parent so that the next call would close a loop; setParent reports the
    // refusal by returning false.
    obj.transform().setParent(&parent.transform());
    EXPECT_FALSE(parent.transform().setParent(&obj.transform())) << "no cycles";
    EXPECT_FALSE(obj.transform().setParent(&obj.transform())) << "an object cannot be its own parent";
}

TEST_F(ObjectsTest, AxesFollowTheWorldConventions) {
    Transform& t = engine.createObject("T").transform();
    EXPECT_TRUE(near(t.forward(), {0, 0, 1}));
    t.setEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(t.forward(), {1, 0, 0})) << "a positive yaw turns to the right";
    EXPECT_TRUE(near(t.right(), {0, 0, -1}));
    t.setEulerAngles({30, 0, 0});
    EXPECT_LT(t.forward().y, 0.0f) << "a positive pitch looks down";
    t.setEulerAngles({0, -90, 0});
    EXPECT_NEAR(t.eulerAngles().y, 270.0f, 1e-3f) << "angles read back in [0, 360)";
    t.setPosition({0, 0, 0});
    t.lookAt({0, 0, -5});
    EXPECT_TRUE(near(t.forward(), {0, 0, -1}));
    EXPECT_TRUE(near(t.up(), {0, 1, 0}));
    t.setPosition({1, 2, 3});
    // The rotation is cleared so that local and world axes agree and the move is a plain sum: (1,
    // 2, 3) + (0, 0, 1).
    t.setEulerAngles({0, 0, 0});
    t.translate({0, 0, 1});
    EXPECT_TRUE(near(t.position(), {1, 2, 4}));
}

}  // namespace
