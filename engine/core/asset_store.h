#pragma once
// Shared data assets (event channels, level sets, controllers) and templates (dormant object trees),
// each loaded once by path and kept for the whole run, across scene loads.
#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace ob {

/// Base of data assets: plain records that outlive scenes.
class Asset : public Object {
public:
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;
};

class AssetStore {
public:
    AssetStore() = default;
    AssetStore(const AssetStore&) = delete;

    Asset* findAsset(const std::string& path) const;
    /// Takes ownership; a second asset under the same path replaces nothing and is refused (returns null).
    Asset* addAsset(const std::string& path, std::unique_ptr<Asset> asset);

    GameObject* findTemplate(const std::string& path) const;
    /// Takes a dormant object tree (no engine) as the template stored under path.
    GameObject* addTemplate(const std::string& path, std::unique_ptr<GameObject> root);

    std::size_t assetCount() const { return assets_.size(); }
    void clear();

private:
    std::map<std::string, std::unique_ptr<Asset>> assets_;
    std::map<std::string, std::unique_ptr<GameObject>> templates_;
};

}  // namespace ob
