#pragma once
// Asset kinds: asset files with a reader of their own (an animation controller's states and clips) in
// place of the loader's field-by-field reading. A scene or template names them like any asset,
// `{asset: anim/zombie_controller}`; the file's `asset:` type picks the reader. Engine folders register
// their kinds with their types, so the loader needs to know none of them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ob {

class Asset;
namespace yaml {
class Document;
}

/// What a kind's reader made of one file, checked and complete, not yet an engine object.
class ReadAsset {
public:
    virtual ~ReadAsset() = default;
    /// Main thread: a new asset from what was read, once for each engine store that lacks it (the read
    /// data stays with the loader's cache for the next). Cannot fail.
    virtual std::unique_ptr<Asset> make() const = 0;
};

/// Reads a whole asset file of one kind from its parsed document (doc.fileName() is its file). Must touch
/// no engine state: it runs where the scene is prepared, possibly on a worker thread. On failure returns
/// null with `error` = "file:line:column: what".
using AssetReader =
    std::function<std::unique_ptr<const ReadAsset>(const yaml::Document& doc, std::string& error)>;

/// Asset files whose `asset:` type is `typeName` (a registered asset type) are read whole by `reader`.
/// Register with the type, before the first load; registering a type again replaces its reader.
void registerAssetKind(const std::string& typeName, AssetReader reader);

/// The reader registered for a type, or null.
const AssetReader* findAssetKind(std::string_view typeName);

}  // namespace ob
