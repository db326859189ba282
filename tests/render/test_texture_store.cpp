// The texture store keeps what paints a texture, not its pixels: nothing is painted until a renderer
// asks, each upload asks again, and a change of pixels is a new version for renderers to upload.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/texture_store.h"

namespace {

using ob::TextureStore;

TEST(TextureStore, PixelsArePaintedOnlyWhenAskedForAndEachTime) {
    int painted = 0;
    TextureStore& store = TextureStore::instance();
    // The store is shared and outlives the test, while the painter refers to the local counter, so
    // the texture has to be removed before the test returns.
    const ob::TextureId id = store.add(4, 2, [&painted] {
        ++painted;
        return ob::makeImage(4, 2, 10, 20, 30, 255);
    });
    // The white texture's id doubles as the refusal value, so the lookups below would mean nothing
    // if this failed.
    ASSERT_NE(id, ob::kWhiteTexture);
    const TextureStore::Entry* e = store.find(id);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->width, 4);
    EXPECT_EQ(e->height, 2);
    EXPECT_EQ(painted, 0) << "a texture no renderer uploads is never painted";

    const ob::Image first = store.pixels(id);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(first.width, 4);
    // Column 3, row 1 is the last pixel of the 4 × 2 image, and index 2 its blue channel, painted
    // as 30.
    EXPECT_EQ(first.at(3, 1)[2], 30);
    store.pixels(id);
    EXPECT_EQ(painted, 2) << "the store keeps no copy: a second renderer gets them painted again";

    // Copied as a number because the change below raises the entry's own counter.
    const uint32_t version = e->version;
    EXPECT_TRUE(store.changed(id, 8, 8));
    EXPECT_EQ(store.find(id)->version, version + 1) << "renderers upload a changed texture again";
    EXPECT_EQ(store.find(id)->width, 8);
    store.remove(id);
    // A removed id gives an empty image, and the painter is not needed again.
    EXPECT_TRUE(store.pixels(id).empty());
}

TEST(TextureStore, BadTexturesAreRefused) {
    TextureStore& store = TextureStore::instance();
    ob::log::Capture log;
    // The painter returns a valid 1 × 4 image, so only the zero width passed to the store can
    // cause the refusal.
    EXPECT_EQ(store.add(0, 4, [] { return ob::makeImage(1, 4, 0, 0, 0); }), ob::kWhiteTexture);
    EXPECT_EQ(store.add(4, 4, nullptr), ob::kWhiteTexture);
    EXPECT_TRUE(log.contains("texture refused"));
    const ob::TextureId target = store.addRenderTarget(16, 16);
    EXPECT_FALSE(store.changed(target, 8, 8)) << "render targets change through resizeRenderTarget";
    EXPECT_TRUE(store.pixels(target).empty());
    const ob::TextureId image = store.add(2, 2, [] { return ob::makeImage(2, 2, 0, 0, 0); });
    EXPECT_FALSE(store.changed(image, 0, 2));
    EXPECT_FALSE(store.changed(999999, 2, 2));
    store.remove(target);
    store.remove(image);
}

}  // namespace
