/*
 * Copies the files an index lists out of SDL's file interface into a plain folder.
 * copyPackageAssets reads the index first and returns early when the stored copy equals it;
 * otherwise each line is parsed, its path checked, its file read whole into memory and written
 * under the destination. The stored index doubles as the mark of a finished copy, so it is removed
 * before the first file is written and written back after the last.
 */
#include "engine/platform/package_assets.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace ob {

namespace {

namespace fs = std::filesystem;

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

/// The whole of `path` through SDL's file interface.
bool readAll(const std::string& path, std::string& out, std::string& error) {
    std::unique_ptr<SDL_RWops, RwCloser> rw(SDL_RWFromFile(path.c_str(), "rb"));
    if (!rw) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    out.clear();
    char buf[64 * 1024];
    // Reads until SDL_RWread gives 0, so the size need not be known beforehand.
    for (std::size_t n; (n = SDL_RWread(rw.get(), buf, 1, sizeof buf)) > 0;) out.append(buf, n);
    return true;
}

// Judges the path part by part: "a..b" passes, while "a/../b" is refused even though it would end
// up inside.
bool safeRelative(const fs::path& p) {
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (const fs::path& part : p)
        if (part == "..") return false;
    return true;
}

bool writeFile(const fs::path& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    // The result is not looked at: without its folder the file cannot be opened, and the stream
    // check below reports that.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        error = path.string() + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace

bool copyPackageAssets(const std::string& sourceRoot, const std::string& destination, std::string& error) {
    std::string index;
    if (!readAll(sourceRoot + kPackageAssetIndex, index, error)) return false;
    const fs::path dest(destination);
    const fs::path storedIndex = dest / kPackageAssetIndex;
    {
        std::ifstream in(storedIndex, std::ios::binary);
        std::ostringstream stored;
        stored << in.rdbuf();
        // A missing file leaves `in` failed, so an empty index is not mistaken for one already
        // stored.
        if (in && stored.str() == index) return true;
    }
    std::error_code ec;
    // Must come before any file is overwritten: a copy cut short then leaves no index that
    // matches, and the next start copies again.
    fs::remove(storedIndex, ec);

    std::istringstream lines(index);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty()) continue;
        const auto where = [&] {
            return std::string(kPackageAssetIndex) + ":" + std::to_string(number) + ": ";
        };
        std::istringstream fields(line);
        unsigned long long size = 0;
        std::string rel;
        // The path is the rest of the line, so it may hold spaces: "12 ui/my font.png" gives size
        // 12 and "ui/my font.png".
        if (!(fields >> size) || !std::getline(fields >> std::ws, rel) || rel.empty()) {
            error = where() + "expected \"<size> <path>\"";
            return false;
        }
        if (!safeRelative(fs::path(rel))) {
            error = where() + "refused \"" + rel + "\": not a path inside the assets";
            return false;
        }
        std::string bytes;
        if (!readAll(sourceRoot + rel, bytes, error)) return false;
        // readAll stops alike at the end of the file and at a read error, so this comparison is
        // what catches a file cut short.
        if (bytes.size() != size) {
            error = where() + rel + " holds " + std::to_string(bytes.size()) + " bytes, the list says " +
                    std::to_string(size);
            return false;
        }
        if (!writeFile(dest / rel, bytes, error)) return false;
    }
    return writeFile(storedIndex, index, error);
}

}  // namespace ob
