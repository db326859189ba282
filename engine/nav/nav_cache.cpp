#include "engine/nav/nav_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/nav/nav_hash.h"

namespace ob {

namespace {

constexpr char kMagic[4] = {'O', 'B', 'N', 'M'};
constexpr uint32_t kVersion = 1;
// Far above any level's mesh; Detour takes the size as an int.
constexpr uint64_t kMaxDataBytes = uint64_t(256) << 20;

struct Header {
    char magic[4];
    uint32_t version;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};

uint64_t checksum(const unsigned char* data, std::size_t size) {
    return hashBytes(0x6e61766d65736821ULL, data, size);
}

}  // namespace

std::string defaultNavCacheDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::string(xdg) + "/outbreak/navmesh";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/outbreak/navmesh";
    return {};
}

std::string navCacheFile(const std::string& directory, uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof(name), "%016llx.nav", static_cast<unsigned long long>(key));
    return directory + "/" + name;
}

NavCacheRead readNavCache(const std::string& directory, uint64_t key, std::vector<unsigned char>& data) {
    namespace fs = std::filesystem;
    data.clear();
    if (directory.empty()) return NavCacheRead::Missing;
    const std::string path = navCacheFile(directory, key);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return NavCacheRead::Missing;
    // A folder or device where the file should be is damage too (a device could be read forever).
    if (!fs::is_regular_file(status)) return NavCacheRead::Damaged;
    const std::uintmax_t fileSize = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return NavCacheRead::Missing;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof(h)) || std::memcmp(h.magic, kMagic, 4) != 0 ||
        h.version != kVersion || h.key != key)
        return NavCacheRead::Damaged;
    // The header's size must be what the file holds, before anything is allocated for it.
    if (h.size > kMaxDataBytes || h.size != fileSize - sizeof(h)) return NavCacheRead::Damaged;
    data.resize(std::size_t(h.size));
    if (h.size && !in.read(reinterpret_cast<char*>(data.data()), std::streamsize(h.size))) {
        data.clear();
        return NavCacheRead::Damaged;
    }
    if (checksum(data.data(), data.size()) != h.checksum) {
        data.clear();
        return NavCacheRead::Damaged;
    }
    return NavCacheRead::Hit;
}

bool writeNavCache(const std::string& directory, uint64_t key, const unsigned char* data, std::size_t size) {
    namespace fs = std::filesystem;
    if (directory.empty()) return false;
    std::error_code ec;
    fs::create_directories(directory, ec);
    const std::string path = navCacheFile(directory, key);
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h{};
        std::memcpy(h.magic, kMagic, 4);
        h.version = kVersion;
        h.key = key;
        h.size = size;
        h.checksum = checksum(data, size);
        out.write(reinterpret_cast<const char*>(&h), sizeof(h));
        if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out.flush()) {
            log::warning("navmesh cache: cannot write ", temp);
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        log::warning("navmesh cache: cannot write ", path, ": ", ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace ob
