#include "engine/nav/nav_cache.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <DetourNavMesh.h>

#include <cmath>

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

constexpr std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// Positions in a tile: finite, and small enough that Detour's squared distances stay finite (a level
// is at most kNavMaxGridCells cells of at most 2 m; at 1e8 m a float is already 8 m coarse).
constexpr float kMaxCoordinate = 1e8f;

bool inRange(const float* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kMaxCoordinate)) return false;
    return true;
}

}  // namespace

bool navTileDataValid(const unsigned char* data, std::size_t size) {
    // The layout dtNavMesh::addTile reads, each part 4-byte aligned, sized from the header's counts.
    if (!data || size < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0) return false;
    // Polygons are met through 16-bit indices, and Detour writes the last link whatever the count.
    if (h.polyCount > 0xffff || h.maxLinkCount < 1) return false;
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount || h.offMeshConCount != h.polyCount - h.offMeshBase)
        return false;
    if (!inRange(h.bmin, 3) || !inRange(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return false;
    using U = std::size_t;
    std::size_t at = align4(sizeof(dtMeshHeader));
    auto part = [&](std::size_t bytes) {
        const std::size_t start = at;
        at += align4(bytes);
        return start;
    };
    const std::size_t vertsAt = part(sizeof(float) * 3 * U(h.vertCount));
    const std::size_t polysAt = part(sizeof(dtPoly) * U(h.polyCount));
    part(sizeof(dtLink) * U(h.maxLinkCount));
    const std::size_t detailMeshesAt = part(sizeof(dtPolyDetail) * U(h.detailMeshCount));
    const std::size_t detailVertsAt = part(sizeof(float) * 3 * U(h.detailVertCount));
    const std::size_t detailTrisAt = part(4 * U(h.detailTriCount));
    const std::size_t bvAt = part(sizeof(dtBVNode) * U(h.bvNodeCount));
    const std::size_t offMeshAt = part(sizeof(dtOffMeshConnection) * U(h.offMeshConCount));
    if (at > size) return false;  // the counts are below 2^31 each, so the sum cannot wrap

    std::vector<float> verts(3 * U(h.vertCount));
    if (!verts.empty()) std::memcpy(verts.data(), data + vertsAt, sizeof(float) * verts.size());
    if (!inRange(verts.data(), verts.size())) return false;
    std::vector<float> detailVerts(3 * U(h.detailVertCount));
    if (!detailVerts.empty())
        std::memcpy(detailVerts.data(), data + detailVertsAt, sizeof(float) * detailVerts.size());
    if (!inRange(detailVerts.data(), detailVerts.size())) return false;
    const unsigned char* tris = data + detailTrisAt;

    for (int ip = 0; ip < h.polyCount; ++ip) {
        dtPoly p;
        std::memcpy(&p, data + polysAt + sizeof(dtPoly) * U(ip), sizeof(p));
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // Off-mesh polygons are the last ones, one for each connection (Detour finds the one from the other).
        if (offMesh != (ip >= h.offMeshBase)) return false;
        if (offMesh ? p.vertCount != 2 : (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON))
            return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            const unsigned short n = p.neis[j];
            if (!offMesh && n != 0 && !(n & DT_EXT_LINK) && n > h.polyCount) return false;
        }
        if (offMesh) continue;
        // A ground polygon's height comes from its detail triangles, whose corners are its own
        // vertices first and then its detail vertices.
        if (ip >= h.detailMeshCount) return false;
        dtPolyDetail d;
        std::memcpy(&d, data + detailMeshesAt + sizeof(dtPolyDetail) * U(ip), sizeof(d));
        // Detour finds the closest point on a polygon through its detail triangles' edges and reads
        // through a null pointer when there is none: every ground polygon has triangles, each of three
        // distinct corners.
        if (d.triCount == 0 || U(d.vertBase) + d.vertCount > U(h.detailVertCount) ||
            U(d.triBase) + d.triCount > U(h.detailTriCount))
            return false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* c = tris + 4 * (U(d.triBase) + U(t));
            for (int k = 0; k < 3; ++k)
                if (c[k] >= p.vertCount + d.vertCount) return false;
            if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, data + bvAt + sizeof(dtBVNode) * U(i), sizeof(n));
        // A leaf names a polygon; an inner node skips forward over its subtree, within the tree.
        if (n.i >= 0 ? n.i >= h.polyCount : (n.i == INT_MIN || -n.i > h.bvNodeCount - i)) return false;
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection c;
        std::memcpy(&c, data + offMeshAt + sizeof(dtOffMeshConnection) * U(i), sizeof(c));
        if (c.poly != h.offMeshBase + i || !inRange(c.pos, 6) || !inRange(&c.rad, 1)) return false;
    }
    return true;
}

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
    if (checksum(data.data(), data.size()) != h.checksum ||
        (!data.empty() && !navTileDataValid(data.data(), data.size()))) {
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
