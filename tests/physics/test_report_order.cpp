// The order in which contacts, overlaps and equally near ray hits are reported: the order the colliders
// were made, not the query trees' order, whose shape follows float rounding and moves.
#include "physics_fixture.h"

namespace obtest {
namespace {

using ob::Physics;
using ob::QueryTriggers;

class ReportOrder : public PhysicsTest {
protected:
    // More boxes than a layer's direct list holds, so queries walk the trees. Made in name order, placed
    // scrambled along x, then moved far and back in another scramble so the tree is rebuilt around them.
    static constexpr int kCrowd = 24;
    void SetUp() override {
        for (int i = 0; i < kCrowd; ++i) {
            crowd.push_back(
                &box("B" + std::to_string(i), {100.0f + float((i * 7) % kCrowd), 0, 0}, {0.5f, 0.5f, 0.5f}));
            made.push_back("B" + std::to_string(i));
        }
        steps(1);
        for (int i = 0; i < kCrowd; ++i)
            crowd[std::size_t(i)]->transform().setPosition({float((i * 11) % kCrowd) - 12.0f, 0, 0});
        steps(1);
    }
    std::vector<ob::GameObject*> crowd;
    std::vector<std::string> made;
};

TEST_F(ReportOrder, ATriggerHearsItsEntersInTheOrderTheCollidersWereMade) {
    ob::GameObject& zone = sphere("Zone", {0, 0, 50}, 20.0f, true);
    auto& log = zone.addComponent<TriggerLog>();
    steps(1);
    ASSERT_TRUE(log.events.empty());
    zone.transform().setPosition({0, 0, 0});
    steps(1);
    std::vector<std::string> expected;
    for (const std::string& n : made) expected.push_back("enter:" + n);
    EXPECT_EQ(log.events, expected);
}

TEST_F(ReportOrder, OverlapSphereListsCollidersInTheOrderTheyWereMade) {
    std::vector<std::string> found;
    for (ob::Collider* c : Physics::overlapSphere({0, 0, 0}, 20.0f, ob::kAllLayers, QueryTriggers::Ignore))
        found.push_back(c->gameObject().name());
    EXPECT_EQ(found, made);
}

TEST_F(ReportOrder, OfEquallyNearHitsTheFirstMadeCollider) {
    // Two boxes on one spot, made in turn, far from the crowd: the ray meets both faces at 4.5 m.
    box("First", {0, 0, 40}, {1, 1, 1});
    box("Second", {0, 0, 40}, {1, 1, 1});
    ob::RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 35}, {0, 0, 1}, hit, 10.0f, ob::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject->name(), "First");
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    const std::vector<ob::RaycastHit> all =
        Physics::raycastAll({0, 0, 35}, {0, 0, 1}, 5.0f, ob::kAllLayers, QueryTriggers::Ignore);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject->name(), "First");
    EXPECT_EQ(all[1].gameObject->name(), "Second");
}

}  // namespace
}  // namespace obtest
