/*
 * Maps asset type names to their readers in one table, made on first use so that registration
 * works even during static initialisation; std::less<> lets lookups take a string_view without
 * building a string.
 */
#include "engine/scene/asset_kind.h"

#include <map>

namespace ob {
namespace {

std::map<std::string, AssetReader, std::less<>>& kinds() {
    static std::map<std::string, AssetReader, std::less<>> table;
    return table;
}

}  // namespace

void registerAssetKind(const std::string& typeName, AssetReader reader) {
    kinds()[typeName] = std::move(reader);
}

const AssetReader* findAssetKind(std::string_view typeName) {
    auto it = kinds().find(typeName);
    return it == kinds().end() ? nullptr : &it->second;
}

}  // namespace ob
