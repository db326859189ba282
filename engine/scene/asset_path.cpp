/*
 * Checks the path's ends and spelling first, then walks it folder by folder, and reports the first
 * rule broken.
 */
#include "engine/scene/asset_path.h"

#include <algorithm>

namespace ob::scene {

bool checkAssetPath(std::string_view path, std::string& why) {
    auto bad = [&](const char* reason) {
        why = reason;
        return false;
    };
    if (path.empty()) return bad("is empty");
    if (path.front() == '/' || path.back() == '/') return bad("must be relative to the assets folder");
    if (path.size() >= 5 && path.substr(path.size() - 5) == ".yaml") return bad("is written without .yaml");
    // one spelling per file: the path is also the key the asset store keeps it under
    if (path.find('\\') != std::string_view::npos) return bad("must use / between folders");
    // Each pass takes the part up to the next slash or the end. "data/events" gives "data" (0 to
    // 4), then "events" from 5; start then becomes 12, past the size of 11, and the loop ends.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return bad("must name each folder once, without . or ..");
        start = end + 1;
    }
    return true;
}

}  // namespace ob::scene
