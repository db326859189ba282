/*
 * Owns assets and templates in two separate maps keyed by path. The raw pointers it hands out stay
 * valid until clear() or the store's end, since entries are never replaced and map nodes do not
 * move.
 */
#include "engine/core/asset_store.h"

namespace ob {

Asset* AssetStore::findAsset(const std::string& path) const {
    auto it = assets_.find(path);
    return it == assets_.end() ? nullptr : it->second.get();
}

Asset* AssetStore::addAsset(const std::string& path, std::unique_ptr<Asset> asset) {
    // The pointer was taken by value, so a refused asset is destroyed on return.
    if (!asset || assets_.count(path)) return nullptr;
    asset->setPath(path);
    // An asset that already has an id is not added to the table again.
    if (!asset->id()) ObjectTable::instance().add(*asset);
    Asset* raw = asset.get();
    assets_.emplace(path, std::move(asset));
    return raw;
}

GameObject* AssetStore::findTemplate(const std::string& path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second.get();
}

GameObject* AssetStore::addTemplate(const std::string& path, std::unique_ptr<GameObject> root) {
    if (!root || templates_.count(path)) return nullptr;
    GameObject* raw = root.get();
    templates_.emplace(path, std::move(root));
    return raw;
}

void AssetStore::clear() {
    templates_.clear();
    assets_.clear();
}

}  // namespace ob
