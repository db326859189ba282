/*
 * Keeps the game's recipes in one process-wide list and turns them into clips in an asset store.
 * Installing computes only each clip's length; synthesis waits until the source is asked for
 * samples.
 */
#include "engine/audio/clip_library.h"

#include <string>

namespace ob {

namespace {

std::vector<ClipRecipe>& recipeList() {
    static std::vector<ClipRecipe> recipes;
    return recipes;
}

}  // namespace

void setClipRecipes(std::vector<ClipRecipe> recipes) { recipeList() = std::move(recipes); }

const std::vector<ClipRecipe>& clipRecipes() { return recipeList(); }

std::vector<std::shared_ptr<PcmSource>> installClipLibrary(AssetStore& store) {
    std::vector<std::shared_ptr<PcmSource>> sources;
    for (const ClipRecipe& r : recipeList()) {
        const std::string path = std::string(kClipPathPrefix) + r.name;
        // A second system on the same store lands here: the existing clip stays, and its source is
        // returned so that it can still be baked.
        if (store.findAsset(path)) {
            if (AudioClip* clip = findClip(store, r.name); clip && clip->source())
                sources.push_back(clip->source());
            continue;
        }
        // The source keeps its own copy: a baker thread may still be making it when the list changes.
        auto recipe = std::make_shared<const ClipRecipe>(r);
        auto source = std::make_shared<PcmSource>([recipe] { return synthesise(*recipe); });
        sources.push_back(source);
        store.addAsset(path, std::make_unique<AudioClip>(recipe->name, recipe->channels, synth::kRate,
                                                         recipeFrames(*recipe), std::move(source)));
    }
    return sources;
}

AudioClip* findClip(const AssetStore& store, std::string_view name) {
    // The cast gives nullptr both for a missing path and for an asset of another type.
    return dynamic_cast<AudioClip*>(store.findAsset(std::string(kClipPathPrefix) + std::string(name)));
}

}  // namespace ob
