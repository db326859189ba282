// The handle pool behind object ids, mesh handles, agent ids and voices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle_pool.h"

using namespace ob;

namespace {

TEST(HandlePoolTest, EmptyHandleNamesNothing) {
    HandlePool<int> pool;
    EXPECT_FALSE(pool.valid({}));
    EXPECT_EQ(pool.find({}), nullptr);
    EXPECT_FALSE(pool.free({}));
    const PoolHandle h = pool.allocate(5);
    EXPECT_TRUE(h);
    EXPECT_NE(h.index, 0u) << "index 0 is the empty handle and is never handed out";
    // The generation belongs to a live slot here, so it is the index 0 alone that makes this
    // handle invalid.
    EXPECT_FALSE(pool.valid({0, h.generation}));
}

TEST(HandlePoolTest, StaleHandleReadsInvalidAfterFreeAndAfterReuse) {
    HandlePool<std::string> pool;
    const PoolHandle old = pool.allocate("first");
    ASSERT_TRUE(pool.free(old));
    EXPECT_FALSE(pool.valid(old));
    EXPECT_EQ(pool.find(old), nullptr);

    const PoolHandle reuse = pool.allocate("second");
    EXPECT_EQ(reuse.index, old.index) << "the freed slot is reused";
    // Both handles carry the same index, so the generation is all that tells the old one from the
    // new.
    EXPECT_NE(reuse.generation, old.generation);
    EXPECT_EQ(pool.find(old), nullptr) << "an old handle never reads the slot's next occupant";
    EXPECT_FALSE(pool.free(old)) << "a stale handle cannot free the new occupant";
    ASSERT_NE(pool.find(reuse), nullptr);
    EXPECT_EQ(*pool.find(reuse), "second");
    // One slot has been used so far, which puts the next index past the end even with a matching
    // generation.
    EXPECT_FALSE(pool.valid({reuse.index + 1, reuse.generation})) << "out of range";
}

TEST(HandlePoolTest, FreeDropsTheValueAtOnce) {
    HandlePool<std::shared_ptr<int>> pool;
    auto value = std::make_shared<int>(1);
    const PoolHandle h = pool.allocate(value);
    // One count is the local `value`, the other is the copy held in the pool.
    EXPECT_EQ(value.use_count(), 2);
    pool.free(h);
    EXPECT_EQ(value.use_count(), 1) << "a freed slot keeps no copy of what it held (mesh data, refs)";
}

TEST(HandlePoolTest, SlotWhoseGenerationsAreUsedUpIsRetired) {
    // Room for 100 slots with three generations each, so three rounds of allocate and free wear
    // out the first slot while plenty of others remain.
    HandlePool<int> pool(100, 3);
    std::vector<PoolHandle> seen;
    for (int i = 0; i < 3; ++i) {
        seen.push_back(pool.allocate(i));
        EXPECT_EQ(seen.back().index, seen.front().index);
        pool.free(seen.back());
    }
    const PoolHandle next = pool.allocate(9);
    EXPECT_NE(next.index, seen.front().index) << "wrapping to generation 1 would revive the first handle";
    for (const PoolHandle& h : seen) EXPECT_FALSE(pool.valid(h));
}

TEST(HandlePoolTest, FullPoolRefusesUntilASlotIsFreed) {
    HandlePool<int> pool(2);
    const PoolHandle a = pool.allocate(1);
    const PoolHandle b = pool.allocate(2);
    // The refusal comes back as an empty handle, which converts to false, and the live count stays
    // at 2.
    EXPECT_FALSE(pool.allocate(3));
    EXPECT_EQ(pool.liveCount(), 2u);
    pool.free(a);
    const PoolHandle c = pool.allocate(3);
    EXPECT_TRUE(c);
    EXPECT_EQ(*pool.find(b), 2);
    EXPECT_EQ(*pool.find(c), 3);
}

// The values equal the order of allocation, so the visited list shows the order of the slots.
// Freeing the second one leaves a gap that the walk must step over.
TEST(HandlePoolTest, ForEachVisitsSlotsInUseInIndexOrder) {
    HandlePool<int> pool;
    std::vector<PoolHandle> h;
    for (int i = 0; i < 4; ++i) h.push_back(pool.allocate(i));
    pool.free(h[1]);
    std::vector<int> visited;
    pool.forEach([&](int v) { visited.push_back(v); });
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(pool.liveCount(), 3u);
}

}  // namespace
