#pragma once
// An app package's assets (an APK's assets/ folder) are no files, but SDL's file interface reads them by
// relative path on Android, and reads plain files everywhere else. The loaders read files, so at start
// the package's assets are copied out once into the app's own storage, by the list the package carries:
// one line per file, "<size in bytes> <relative path>" (android/app/build.gradle writes it).
#include <string>

namespace ob {

/// The list's name inside the package's assets.
inline constexpr const char* kPackageAssetIndex = "asset-index.txt";

/// Copies every file the index `sourceRoot` + kPackageAssetIndex lists from `sourceRoot` (a prefix for
/// SDL's file interface: "" for the package's assets on Android, or a folder path ending in '/') into
/// the folder `destination`, then stores the index there too. When the stored index equals the
/// package's, nothing is copied (a later start of the same build). A path that is absolute or climbs
/// out with ".." is refused, as is a file whose size differs from its line. False with the reason in
/// `error`; the stored index is then left out, so the next start copies again.
bool copyPackageAssets(const std::string& sourceRoot, const std::string& destination, std::string& error);

}  // namespace ob
