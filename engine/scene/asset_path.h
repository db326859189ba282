#pragma once
// The one spelling of a path inside the assets folder ("data/events/Menu"): relative, no ".yaml", no
// "." or ".." parts, so a path can neither leave the folder nor name one file two ways.
#include <string>
#include <string_view>

namespace ob::scene {

/// True when `path` is a well-formed assets path; otherwise false with `why` saying what is wrong, to
/// follow the quoted path in a message ("must be relative to the assets folder").
bool checkAssetPath(std::string_view path, std::string& why);

}  // namespace ob::scene
